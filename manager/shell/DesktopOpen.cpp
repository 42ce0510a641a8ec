/*
 * Starts an external opener for a file or URL and reports failures in a message box. OpenInDesktop
 * checks a local file first, then starts the process and returns; the process's signals later
 * bring the result and delete the object. SetDesktopOpenerProgram affects later calls, as each
 * call copies the program name.
 */
#include "manager/shell/DesktopOpen.h"

#include "manager/widgets/VirelMessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QWidget>

namespace {

// Returns a reference, so SetDesktopOpenerProgram can assign through it.
QString& OpenerProgram() {
    static QString s_strProgram = QStringLiteral("xdg-open");
    return s_strProgram;
}

void ReportFailure(QWidget* pParent, const QString& strWhat, const QString& strTarget,
                   const QString& strReason) {
    VirelMessageBox(
        pParent,
        QStringLiteral("%1を開けませんでした。\n%2\n\n%3").arg(strWhat, strTarget, strReason),
        MB_OK | MB_ICONEXCLAMATION);
}

// The opener's exit codes: 2 the file does not exist, 3 no application for it, 4 it failed.
QString ExitReason(int nCode) {
    // Other codes, 4 included, share the general text, which shows the number.
    switch (nCode) {
    case 2:
        return QStringLiteral("ファイルがありません。");
    case 3:
        return QStringLiteral("開くためのアプリケーションがありません。");
    default:
        return QStringLiteral("開くアプリケーションが失敗しました（終了コード %1）。").arg(nCode);
    }
}

} // namespace

void SetDesktopOpenerProgram(const QString& strProgram) {
    OpenerProgram() = strProgram.isEmpty() ? QStringLiteral("xdg-open") : strProgram;
}

bool OpenInDesktop(QWidget* pParent, const QString& strWhat, const QString& strTarget,
                   bool bLocalFile) {
    if (bLocalFile && !QFileInfo(strTarget).isFile()) {
        ReportFailure(pParent, strWhat, strTarget, QStringLiteral("ファイルがありません。"));
        return false;
    }
    const QString strProgram = OpenerProgram();
    // Owned by the application, so closing the window that asked does not stop the opener.
    auto* pProcess = new QProcess(QCoreApplication::instance());
    pProcess->setProcessChannelMode(QProcess::ForwardedChannels);
    // Becomes null if the window closes while the opener runs; the message then appears without a
    // parent instead of using a dangling pointer.
    QPointer<QWidget> parent(pParent);
    QObject::connect(pProcess, &QProcess::errorOccurred, pProcess,
                     [=](QProcess::ProcessError error) {
                         // A process that fails to start never emits finished, so it is handled
                         // here. A crash does emit finished and is reported there, which avoids a
                         // second message.
                         if (error != QProcess::FailedToStart)
                             return;
                         pProcess->deleteLater();
                         ReportFailure(parent, strWhat, strTarget,
                                       QStringLiteral("%1 を起動できません。xdg-utils "
                                                      "をインストールしてください。")
                                           .arg(strProgram));
                     });
    QObject::connect(
        pProcess, &QProcess::finished, pProcess, [=](int nCode, QProcess::ExitStatus status) {
            // Deferred, because the object is still emitting this signal.
            pProcess->deleteLater();
            if (status == QProcess::NormalExit && nCode == 0)
                return;
            ReportFailure(parent, strWhat, strTarget,
                          status == QProcess::NormalExit
                              ? ExitReason(nCode)
                              : QStringLiteral("%1 が異常終了しました。").arg(strProgram));
        });
    // An opener that still waits for its viewer when the program ends is let go, not killed
    // with the viewer's file.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, pProcess,
                     [pProcess] {
                         // Disconnecting first keeps a late result from opening a message during
                         // shutdown. Without a parent, the QProcess is not destroyed with the
                         // application; its destructor would kill the running opener.
                         pProcess->disconnect();
                         pProcess->setParent(nullptr);
                     });
    // Returns before the outcome is known, so true means only that the launch was requested.
    pProcess->start(strProgram, {strTarget});
    return true;
}
