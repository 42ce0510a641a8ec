#pragma once
// Stands in the node property sheet for the trap and notification page until that page is
// built: it shows nothing and writes nothing.
#include "manager/settings/CNodePage.h"

class CNodeTrapNotifyPlaceholder : public CNodePage {
public:
    using CNodePage::CNodePage;

protected:
    void OnInitDialog() override {}
};
