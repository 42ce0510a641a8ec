#pragma once
// SMTP client: sends one mail at a time, driven by socket notifications on the one thread.
// Plain SMTP with HELO, POP before SMTP, or EHLO with AUTH LOGIN or AUTH CRAM-MD5. The owner
// polls m_nState (11 = idle) and m_nResult (0 = the server took the mail).
#include "manager/netsvc/CLineReader.h"
#include "manager/netsvc/CNameLookup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

class CSMTPC {
public:
    enum { kIdle = 11 };
    enum AuthMode { kAuthNone = 0, kAuthPopBeforeSmtp = 1, kAuthLogin = 2, kAuthCramMd5 = 3 };

    CSMTPC();
    ~CSMTPC();
    CSMTPC(const CSMTPC&) = delete;
    CSMTPC& operator=(const CSMTPC&) = delete;

    // A port of -1 keeps the current SMTP port.
    void SetServer(const std::string& server, int port, int authMode, const std::string& user,
                   const std::string& password);
    // POP3 port of POP before SMTP, for a server that listens on another than the system's.
    void SetPopPort(int port) { m_nPopPort = port; }
    int GetSmtpPort() const { return m_nSmtpPort; }
    int GetPopPort() const { return m_nPopPort; }

    // Starts one transaction; the parts (body texts, UTF-8) are consumed. FALSE when the
    // server, to, from or the subject is empty, when to names no recipient, when to or from
    // holds a line break, or when the connect fails at once. A server name is looked up
    // without waiting first; a lookup that fails ends the mail like a failed connect.
    bool SendMail(const std::string& to, const std::string& from, const std::string& subject,
                  std::vector<std::string>& parts);
    void Abort();

    // Socket notifications.
    void OnConnect(int error);
    void OnReceive(int error);
    void OnClose(int error);

    int m_nState = kIdle;        // protocol step; 11 idle
    int m_nResult = -1;          // -1 failed or pending, 0 sent
    std::int64_t m_tStart = 0;   // start of the current transaction (seconds since 1970)
    std::int64_t m_tLastPop = 0; // last successful POP before SMTP login

private:
    bool Connect(int port);
    bool ConnectTo(const std::string& address, int port);
    void CloseSocket();
    void Fail();
    void OnReadable();
    void OnWritable();
    bool TakeReply(std::string& code, std::string& argument);
    void RunStep(const std::string& code, const std::string& argument);
    bool SendLine(const std::string& line);
    bool SendMailText();
    bool Flush();

    std::vector<std::string> m_recipients;
    std::string m_strSender;
    std::string m_strMailText; // CP932, lines separated by "\n"
    int m_nSmtpPort = 25;
    int m_nPopPort = 110;
    std::string m_strServer;
    std::string m_strServerAddress; // of the current mail, once looked up
    int m_nAuthMode = kAuthNone;
    std::string m_strUser;
    std::string m_strPassword;
    int m_nAuthStep = 0;

    int m_fd = -1;
    unsigned m_nSocketSerial = 0; // tells a socket replaced during a step from the one read
    bool m_bConnecting = false;
    CLineReader m_reply;  // received and not yet handled
    std::string m_strOut; // queued for sending
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    CNameLookup m_lookup;
};
