/*
 * Scans a command line into arguments by hand and starts programs through QProcess. The string
 * overload of StartDetached splits first and passes the vector to the other overload, so both go
 * through the same check for an empty command. Nothing is kept between calls, and the started
 * process outlives the local QProcess object.
 */
#include "platform/CommandLine.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace platform {

bool SplitCommandLine(std::string_view line, std::vector<std::string>& args) {
    args.clear();
    std::string current;
    // Kept apart from current being empty, so that a quoted empty argument counts: a '' b gives
    // "a", "" and "b".
    bool inWord = false;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord) {
                args.push_back(std::move(current));
                // A moved-from string has no specified content, so it is emptied before the next
                // word.
                current.clear();
                inWord = false;
            }
            ++i;
        } else if (c == '\'') {
            inWord = true;
            const size_t end = line.find('\'', i + 1);
            if (end == std::string_view::npos)
                return false;
            // A closing quote does not end the word: a'b c'd gives the single argument "ab cd".
            current.append(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '"') {
            inWord = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const char d = line[i];
                if (d == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (d == '\\' && i + 1 < n &&
                    (line[i + 1] == '"' || line[i + 1] == '\\' || line[i + 1] == '$')) {
                    current.push_back(line[i + 1]);
                    i += 2;
                    continue;
                }
                current.push_back(d);
                ++i;
            }
            if (!closed)
                return false;
        } else if (c == '\\' && i + 1 < n) {
            inWord = true;
            current.push_back(line[i + 1]);
            i += 2;
        } else {
            inWord = true;
            current.push_back(c);
            ++i;
        }
    }
    if (inWord)
        args.push_back(std::move(current));
    return true;
}

bool StartDetached(const std::vector<std::string>& argv, std::string* error,
                   const std::vector<std::string>& extraEnv, long long* pPid) {
    if (argv.empty() || argv[0].empty()) {
        if (error)
            *error = "empty command";
        return false;
    }
    QProcess process;
    process.setProgram(QString::fromStdString(argv[0]));
    QStringList args;
    for (size_t i = 1; i < argv.size(); ++i)
        args << QString::fromStdString(argv[i]);
    process.setArguments(args);
    if (!extraEnv.empty()) {
        // An environment set on a QProcess replaces the inherited one, so the additions go into a
        // full copy of it.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const std::string& entry : extraEnv) {
            // The first '=' divides the entry, so "A=b=c" sets A to "b=c"; an entry without '=' or
            // without a name is skipped.
            const size_t eq = entry.find('=');
            if (eq == std::string::npos || eq == 0)
                continue;
            env.insert(QString::fromStdString(entry.substr(0, eq)),
                       QString::fromStdString(entry.substr(eq + 1)));
        }
        process.setProcessEnvironment(env);
    }
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        if (error)
            *error = process.errorString().toStdString();
        return false;
    }
    if (pPid)
        *pPid = pid;
    return true;
}

bool StartDetached(std::string_view commandLine, std::string* error,
                   const std::vector<std::string>& extraEnv) {
    std::vector<std::string> argv;
    if (!SplitCommandLine(commandLine, argv)) {
        if (error)
            *error = "unbalanced quotes";
        return false;
    }
    return StartDetached(argv, error, extraEnv);
}

} // namespace platform
