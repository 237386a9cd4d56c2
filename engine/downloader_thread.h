#pragma once
// One update run: a worker thread that brings the game folder up to date, then lets the user start
// the game. Its state is kept in groups by lifetime, and each stage of the run (update_run.cpp)
// gets only the groups it touches.
#include <atomic>
#include <thread>

#include "engine/download_settings.h"
#include "engine/run_view.h"
#include "engine/speed_sample.h"
#include "engine/stored_timestamp.h"
#include "engine/stream_target.h"
#include "engine/transfer_setup.h"

namespace engine {

class TDownloaderThread {
 public:
  // Copies the settings; created suspended (Start runs it). `storedTimestamp` is what data.dat
  // holds. A base address that is empty or does not end with "/" is shown and ends the process
  // with exit code 1.
  TDownloaderThread(const DownloadSettings& downloadSettings, double storedTimestamp);
  // Asks a running run to stop and waits for it.
  ~TDownloaderThread();
  TDownloaderThread(const TDownloaderThread&) = delete;
  TDownloaderThread& operator=(const TDownloaderThread&) = delete;

  void Start();
  // Waits until the run has ended.
  void WaitFor();
  // Whether Execute has returned; any thread may ask.
  bool Finished() const { return finished_.load(); }
  // A stopped run ends at once (RunView::RequestStop).
  void RequestStop() { view.RequestStop(); }
  // The run's result, once it has Finished: the timestamp data.dat holds after it, for the next
  // run.
  double StoredTimestamp() const;

  // The groups, in the order they are made.
  const DownloadSettings settings;  // as given; read only
  RunView view;                     // the window, for the stages that talk to it
  SpeedSample speed;                // of the transfer in progress, list or streams
  TransferSetup transfer;           // what every transfer sets on its handle
  StreamTarget target;              // where the stream transfers write

 private:
  // The update run's flow (update_run.cpp).
  void Execute();

  StoredTimestampFile storedTimestamp_;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace engine
