#pragma once
// Hidden command runner: starts a command without a shell, its standard output and standard
// error merged into one pipe that the owner reads by polling, and keeps its exit code.
#include <string>
#include <sys/types.h>
#include <vector>

class CExec {
public:
    CExec() = default;
    ~CExec(); // terminates a child that still runs
    CExec(const CExec&) = delete;
    CExec& operator=(const CExec&) = delete;

    // Splits the command line into arguments (usual quoting rules, no shell) and starts it.
    // FALSE while a child exists, for an empty or badly quoted line, or when the pipe cannot
    // be made or the program cannot be started.
    bool Run(const std::string& commandLine);
    // The same with the arguments already split: argv[0] is the program (searched in PATH).
    // A value put into one argument stays one argument, whatever it contains.
    bool Run(const std::vector<std::string>& argv);

    // TRUE while the child runs; FALSE once it has ended (exit code stored) or when there is
    // no child. output is replaced by what the pipe holds (at most kReadLimit bytes) when it
    // holds something and left as it was otherwise. Output written just before the exit is
    // delivered by the call that reports the end.
    bool Poll(std::string& output);

    // Ends the child if it still runs (exit code -1), else keeps its own code; closes all.
    void Stop();

    bool IsRunning() const { return m_pid > 0; }

    int m_dwExitCode = 0; // exit code of the finished child; -1 when it had to be terminated

    static constexpr size_t kReadLimit = 81919;

private:
    void ReapIfEnded(); // notes the exit and its code once the child has ended
    void Kill();
    void ClosePipe();

    pid_t m_pid = -1; // the running (or ended, not yet stopped) child
    bool m_bEnded = false;
    int m_readFd = -1; // our end of the pipe
};
