#pragma once

// The engine as a child process, with the thread that reads its output.
//
// CChildProcess starts the engine program with its standard input and
// output on two pipes, in the engine's own folder, and runs one reading
// thread that blocks on the engine's output and hands every chunk it reads
// (at most kChunkSize bytes) to an observer. The window thread writes to the
// engine and finally stops it; the observer (the WinBoard client) is called
// on the reading thread only. This is the only second thread of the game.
//
// Stopping is bounded: Stop stops reporting, writes the owner's farewell
// ("quit"), then waits up to StopWaitMs for the engine to close its output,
// reading on and dropping what it still writes (a pipe closed under it
// would end it by SIGPIPE before it had quit); an engine that ends because
// it was asked to is not reported as gone. An engine that ignores
// "quit" is killed so that the read returns, and the thread is joined, so
// the window thread never waits without limit and the observer is never
// called once Stop has returned. Ended engines are reaped by Stop.

#include "platform/process/ChildProcess.h"

#include <memory>
#include <thread>

// Receives what the reading thread reads. Both operations run on the
// reading thread.
class CEngineReadObserver {
public:
    // One chunk of engine output: `length` bytes (1 to 4096) followed by a
    // NUL. The chunk may itself hold NUL bytes; `length` counts them.
    virtual void OnRead(const char *text, int length) = 0;
    // The engine's output has ended or failed (the engine is gone). Called
    // once; the code is always 1.
    virtual void HandleError(int code) = 0;

protected:
    ~CEngineReadObserver() = default;
};

class CChildProcess {
public:
    static constexpr int kChunkSize = 4096;
    // The program path, its folder, its file part and the argument text
    // each hold at most 259 characters.
    static constexpr int kMaxPath = 259;
    // How long Stop waits for the engine to end by itself before killing it.
    static constexpr int kDefaultStopWaitMs = 2000;

    CChildProcess();
    CChildProcess(const char *programPath, const char *argumentText, CEngineReadObserver *observer);
    // Stops a running engine.
    ~CChildProcess();
    CChildProcess(const CChildProcess &) = delete;
    CChildProcess &operator=(const CChildProcess &) = delete;

    // Starts the program (a path in either notation, resolved like every
    // file of the game) with the argument text (null: none) in the folder
    // of the program, and the reading thread. 1 when the engine runs, 0
    // when a path is missing or too long, or the program cannot be started.
    int Start(const char *programPath, const char *argumentText, CEngineReadObserver *observer);
    // Ends the reading thread (bounded, see above) after writing `farewell`
    // (null: nothing), closes the pipes and reaps the engine. Nonzero when
    // the engine ended by itself and the thread was joined. Harmless when
    // idle.
    int Stop(const char *farewell = nullptr);
    // Writes `length` bytes to the engine's input; the count written, 0 on
    // failure (the engine gone or not reading) or when nothing runs.
    int Write(const char *text, int length);

    // 1 while an engine was started and not stopped.
    int IsStarted() const;
    // 1 once the engine's output has ended (the engine is gone).
    int HasFailed() const;
    // The engine's process id (tests and tools), -1 when none.
    int ProcessId() const;

    void SetStopWaitMs(int ms) { stopWaitMs_ = ms; }
    int StopWaitMs() const { return stopWaitMs_; }

private:
    struct Reader;

    static void ReadThread(std::shared_ptr<Reader> reader);

    std::unique_ptr<platform::ChildProcess> process_;
    std::shared_ptr<Reader> reader_;
    std::thread thread_;
    int stopWaitMs_ = kDefaultStopWaitMs;
};
