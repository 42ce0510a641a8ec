#pragma once
// The manager's sounds: the alarm, the syslog notice and the map page's "TEST". A wave plays
// asynchronously through Qt Multimedia; "BEEP" or an empty name is the system beep. A wave that
// is missing or cannot be played is reported once through the caller's function (none: not at
// all), and never holds the GUI.
#include <functional>
#include <string>

class CWavePlayer {
public:
    using ErrorReport = std::function<void(const std::string& strText)>;
    // Plays the wave file at strPath without waiting.
    static void PlayWave(const std::string& strPath, const ErrorReport& report);
    // A sound name of the map ("BEEP", empty, or a file of the program folder's wav folder).
    static void PlaySound(const std::string& strName, const ErrorReport& report);

    // Tests replace the player (nullptr: the real one).
    using Player = std::function<void(const std::string& strPath, const ErrorReport& report)>;
    static void SetPlayer(Player player);
    // The event text of a wave that cannot be played.
    static std::string ErrorText(const std::string& strPath);
};
