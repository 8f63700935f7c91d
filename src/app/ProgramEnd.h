#pragma once
// The end of the program goes through a ProgramEnd, so that tests can see
// the login's cancel, a failed connection or the menu "退出" end the program
// without the test process ending.
class ProgramEnd
{
public:
    virtual ~ProgramEnd() = default;
    // Ends the program with the exit code once control returns to the event
    // loop; the caller returns at once after calling it.
    virtual void end(int exitCode) = 0;
};

// Leaves every running event loop of the application.
class QuitApplication final : public ProgramEnd
{
public:
    void end(int exitCode) override;
};
