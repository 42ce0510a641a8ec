#pragma once
// What stands in for the event list: the event list view, or a headless sink. The document
// stores and writes events only while one is attached. Entries stay owned by the document.
class CEventLog;

class CEventSink {
public:
    virtual ~CEventSink() = default;
    // A new entry, shown as the top row.
    virtual void AddEvent(const CEventLog& entry) = 0;
    // The entry is about to be freed.
    virtual void RemoveEvent(const CEventLog& entry) = 0;
    // Every entry is about to be freed.
    virtual void RemoveAllEvents() = 0;
};

// Takes the events and shows nothing: headless monitoring and tools.
class CHeadlessEventSink : public CEventSink {
public:
    void AddEvent(const CEventLog&) override { ++m_nAdded; }
    void RemoveEvent(const CEventLog&) override { ++m_nRemoved; }
    void RemoveAllEvents() override {}

    long m_nAdded = 0;
    long m_nRemoved = 0;
};
