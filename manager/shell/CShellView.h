#pragma once
// A view of the main frame: besides the document's updates it is offered the menu and tool-bar
// commands, so that a view's commands work whichever view has the focus.
class CShellView {
public:
    virtual ~CShellView() = default;
    // True when the view handled the command.
    virtual bool OnCommand(int /*nId*/) { return false; }
    // True when the view owns the command; bEnabled tells whether it can run now.
    virtual bool OnUpdateCommand(int /*nId*/, bool& /*bEnabled*/) const { return false; }
    // True when OnCommand runs something for the command (greyed or not right now).
    virtual bool HasCommand(int /*nId*/) const { return false; }
    // The framework's initial update: a new or opened map.
    virtual void OnInitialUpdate() = 0;
};
