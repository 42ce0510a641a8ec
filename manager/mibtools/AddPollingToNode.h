#pragma once
// The one sequence by which an SNMP screen turns a definition and a description into a new
// polling of a node: the polling settings dialog pre-filled, then the polling appended.
#include <string>

class CNodeNetwork;
class CPolling;
class CVIRELDoc;
class QWidget;
struct tagPollingSetupValues;

// Finds the node in the active document, offers the polling settings dialog (level "OFF",
// the texts, log mode 0, interval 0) and adds the polling after OK. Nothing happens, and
// nothing is said, when the node is gone, the dialog is cancelled or the definition is empty.
void AddPollingToNode(const std::string& strNode, const std::string& strDefinition,
                      const std::string& strDescription, QWidget* pParent = nullptr);

// Appends a polling with the confirmed values to the node: level, definition, description,
// log mode, interval, an id unique across the map, the node name and the notify-first flag
// from the map's "UNALARM"; marks the document modified. Returns the new polling.
CPolling* AppendNewPolling(CVIRELDoc& doc, CNodeNetwork& node, const tagPollingSetupValues& values);
