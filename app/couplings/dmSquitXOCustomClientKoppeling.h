#pragma once
// The layer under every Squit XO operation. For now it only knows where it
// runs: inside the desktop program, or inside a server program without a
// user, where no dialog may be shown and the case import and process start
// take their server branches.
class TmodSquitXOCustomClientKoppeling {
 public:
  TmodSquitXOCustomClientKoppeling() = default;
  TmodSquitXOCustomClientKoppeling(const TmodSquitXOCustomClientKoppeling&) = delete;
  TmodSquitXOCustomClientKoppeling& operator=(const TmodSquitXOCustomClientKoppeling&) = delete;

  // The desktop program sets it false at start-up and never changes it.
  bool DraaitInWebserver() const { return FDraaitInWebserver; }
  void SetDraaitInWebserver(bool Value) { FDraaitInWebserver = Value; }

 private:
  bool FDraaitInWebserver = false;
};

// The instance of the run; set by the main block, which owns it.
extern TmodSquitXOCustomClientKoppeling* modSquitXOCustomClientKoppeling;

// Whether the Squit XO coupling runs in a server program; false when the
// module is not there.
bool SquitXODraaitInWebserver();
