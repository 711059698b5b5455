#pragma once
// SIGTERM, SIGINT and SIGHUP ask a run to stop after its current frame, so
// that it still writes the outputs it was asked for. A second signal of the
// same kind ends the process at once. While the run loads (before its first
// frame) there is nothing to finish: the first signal ends the process at once
// with exit code 128 + the signal's number, after one line on stderr.
namespace app {

class StopSignals {
  public:
    StopSignals();  // installs the handlers
    ~StopSignals(); // puts the earlier handlers back
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked to stop, 0 while none has.
    static int Received();
    // Whether a signal now ends the process at once (the run is loading).
    static void SetLoading(bool loading);
    static const char* Name(int signal);
};

} // namespace app
