#pragma once

#include <juce_core/juce_core.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ZarvoTest
{
/** A private X server (Xvfb) on a display number that the server itself picks among the free ones
    and reports through a pipe (`-displayfd`), so that neither another test's server nor the lock
    files and sockets a killed server left behind can make it fail. The server goes with this
    object, and with the test process should that end first: either way it is terminated, not
    killed, so it removes its socket and lock file. Linux only. Make and delete it on one thread
    (the main thread of the tests): the end of the thread that made it also ends the server. */
class XvfbServer final
{
public:
    /** Starts Xvfb with one screen ("1280x1024x24") and the extra arguments, and waits up to the
        timeout until it accepts connections. isRunning is false when Xvfb is not installed or did
        not start in that time. */
    explicit XvfbServer (const juce::String& screen, const juce::StringArray& extraArguments = {}, int timeoutMs = 10000)
    {
        int pipeEnds[2] = {};

        if (::pipe2 (pipeEnds, O_CLOEXEC) != 0)
            return;

        juce::StringArray arguments { "Xvfb", "-displayfd", juce::String (pipeEnds[1]), "-screen", "0", screen, "-nolisten", "tcp" };
        arguments.addArray (extraArguments);

        // All the child needs is made before the fork: there it only calls what is safe after one.
        std::vector<std::string> texts;

        for (const auto& argument : arguments)
            texts.push_back (argument.toStdString());

        std::vector<char*> argv;

        for (auto& text : texts)
            argv.push_back (text.data());

        argv.push_back (nullptr);

        const auto parent = ::getpid();
        pid = ::fork();

        if (pid == 0)
        {
            // Terminated when the thread that started it ends, so that a test process that
            // crashes or is killed leaves no server behind.
            ::prctl (PR_SET_PDEATHSIG, SIGTERM);

            if (::getppid() != parent)
                ::_exit (1);

            ::fcntl (pipeEnds[1], F_SETFD, 0);
            const auto quiet = ::open ("/dev/null", O_WRONLY | O_CLOEXEC);
            ::dup2 (quiet, STDOUT_FILENO);
            ::dup2 (quiet, STDERR_FILENO);
            ::execvp (argv[0], argv.data());
            ::_exit (127);
        }

        ::close (pipeEnds[1]);

        if (pid > 0)
        {
            number = readDisplayNumber (pipeEnds[0], timeoutMs);

            if (number < 0)
                stop();
        }

        ::close (pipeEnds[0]);
    }

    /** Terminates the server and waits for it to end. */
    ~XvfbServer()
    {
        stop();
    }

    /** True when the server reported its display and has not ended. */
    bool isRunning() const
    {
        return pid > 0 && number >= 0 && ::kill (pid, 0) == 0;
    }

    /** The display name for the DISPLAY variable, e.g. ":3"; empty when the server did not start. */
    juce::String getName() const
    {
        return number >= 0 ? ":" + juce::String (number) : juce::String();
    }

private:
    void stop()
    {
        if (pid <= 0)
            return;

        ::kill (pid, SIGTERM);

        if (! waitForEnd (pid, 5000))
        {
            ::kill (pid, SIGKILL);
            waitForEnd (pid, 5000);
        }

        pid = -1;
        number = -1;
    }

    /** Waits up to the timeout for the child to end; true when it has (and is reaped). */
    static bool waitForEnd (pid_t child, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        for (;;)
        {
            const auto result = ::waitpid (child, nullptr, WNOHANG);

            if (result == child || (result < 0 && errno != EINTR))
                return true;

            if (juce::Time::getMillisecondCounter() > end)
                return false;

            juce::Thread::sleep (10);
        }
    }

    /** Reads the line of digits the server writes once it accepts connections, waiting up to the
        timeout; -1 when the server ended or wrote no number in that time. */
    static int readDisplayNumber (int readEnd, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        juce::String digits;

        for (;;)
        {
            const auto left = (int) (end - juce::Time::getMillisecondCounter());

            if (left <= 0)
                return -1;

            pollfd request { readEnd, POLLIN, 0 };
            const auto ready = ::poll (&request, 1, left);

            if (ready < 0 && errno == EINTR)
                continue;

            if (ready <= 0)
                return -1;

            char c = 0;
            const auto count = ::read (readEnd, &c, 1);

            if (count < 0 && errno == EINTR)
                continue;

            if (count <= 0)
                return -1;

            if (c == '\n')
                return digits.isNotEmpty() && digits.containsOnly ("0123456789") ? digits.getIntValue() : -1;

            digits += c;
        }
    }

    pid_t pid = -1;
    int number = -1;

    JUCE_DECLARE_NON_COPYABLE (XvfbServer)
};
} // namespace ZarvoTest
