/*
 * Sends a sound to the system beep, to a replacement player or to Qt. PlaySound deals with the
 * beep and turns other names into a path for PlayWave. PlayWave hands the path and the error
 * function to g_player when one is set, otherwise to a QSoundEffect that runs on after the call
 * returns. The beep and the Qt route need a QApplication.
 */
#include "manager/shell/CWavePlayer.h"

#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace {

CWavePlayer::Player g_player;

void PlayWithQt(const std::string& strPath, const CWavePlayer::ErrorReport& report) {
    const QString path = QString::fromStdString(strPath);
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        if (report)
            report(CWavePlayer::ErrorText(strPath));
        return;
    }
    // One effect per sound; it deletes itself when it has played or failed.
    auto* pEffect = new QSoundEffect(qApp);
    // Shared by both handlers, so that the effect is reported and deleted once, whichever signal
    // comes first.
    auto bDone = std::make_shared<bool>(false);
    QObject::connect(pEffect, &QSoundEffect::statusChanged, pEffect,
                     [pEffect, report, strPath, bDone] {
                         if (*bDone)
                             return;
                         if (pEffect->status() == QSoundEffect::Ready) {
                             // Loading is asynchronous, so playback starts from the status change
                             // and not right after setSource.
                             pEffect->play();
                         } else if (pEffect->status() == QSoundEffect::Error) {
                             *bDone = true;
                             if (report)
                                 report(CWavePlayer::ErrorText(strPath));
                             pEffect->deleteLater();
                         }
                     });
    QObject::connect(pEffect, &QSoundEffect::playingChanged, pEffect, [pEffect, bDone] {
        if (!pEffect->isPlaying() && !*bDone) {
            *bDone = true;
            pEffect->deleteLater();
        }
    });
    // Set last: the handlers are connected by then and cannot miss an early status change.
    pEffect->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
}

} // namespace

void CWavePlayer::SetPlayer(Player player) {
    g_player = std::move(player);
}

std::string CWavePlayer::ErrorText(const std::string& strPath) {
    return "サウンドファイルを再生できません。" + strPath;
}

void CWavePlayer::PlayWave(const std::string& strPath, const ErrorReport& report) {
    if (g_player)
        g_player(strPath, report);
    else
        PlayWithQt(strPath, report);
}

void CWavePlayer::PlaySound(const std::string& strName, const ErrorReport& report) {
    if (strName.empty() || strName == "BEEP") {
        QApplication::beep();
        return;
    }
    PlayWave(platform::ProgramPath("wav/" + strName), report);
}
