#pragma once
// A movie player over Media Foundation for the files MCI cannot open (MP4, MOV, MKV, WMV and whatever else the
// system's media sources and decoders take), drawing into a rectangle of a display window. GUI thread only.
//
// Built directly on the media session (mf.dll, mfplat.dll; Windows 7 on), not on its two ready-made players:
// - MFPlay (IMFPMediaPlayer) is kept up on Windows but deprecated, and under Wine 8 it cannot seek
//   (SetPosition answers E_NOTIMPL and an item's start position is ignored), never reports the end of a play,
//   and its Shutdown never returns once a play has ended by itself.
// - IMFMediaEngine (Windows 8 on) draws only into Direct3D surfaces or DirectComposition, not into a window,
//   and Wine 8 has no window output for it.
// The session seeks and reports the end, on Windows and under Wine alike.
//
// This class runs the session and its events; the picture reaches the screen through a presenter
// (media/mf_presenter_win.h), and its size and shape come from portable arithmetic (media/mf_picture.h).
// Which presenter, and when the enhanced video renderer gives way to the sample grabber, is decided by
// media/mf_presenter_choice.h: the renderer first on Windows, the grabber under Wine and wherever the renderer's
// topology fails or its device does (the session rebuilt with the grabber, at the current position in a play).
//
// The video branch: on Windows 8 and later the system's video processor stands before the presenter's sink,
// steered through its control interface: it takes every decoder's frames (10-bit P010 and interlaced ones too,
// which the colour converter does not take), cuts out the display aperture and turns the picture upright, and
// delivers it at its natural size. Where the system has no such processor (Windows 7) or it has no control
// interface (Wine 8: its processor answers E_NOINTERFACE; its MP4 source reports every rotation as 0 and no
// aperture, and its decoder delivers RGB32 frames of the picture's own size), the topology loader converts the
// frames itself and the presenter cuts out the aperture. A topology with the processor that fails is tried
// again without it (after a try without sound), so a processor that refuses a movie costs only its turn.
//
// Sound: SetSilent leaves out the sound of the movies opened afterwards (the saver's "mute play", which the
// mixer's line mute does not carry to Media Foundation's audio renderer under Wine). A sound device that goes
// away or changes its format mid-play rebuilds session and source from the file and plays on where it stood.
// Windows reports that with MEAudioSessionDeviceRemoved / MEAudioSessionFormatChanged; Wine 8 reports neither
// (with its sound server's sink gone its renderer plays on into nothing), so under Wine the rebuild is shown by
// telling the player as the event would (SoundDeviceChanged, tests/win/mf).
//
// mfplat.dll and mf.dll are loaded at run time from the system folder only (media/mf_support_win.h): editions
// without Media Foundation ("N" editions) still start the program, which then plays what MCI plays.
//
// Nothing here waits on the session: opening resolves the file asynchronously, and the session's events are
// handed to the GUI thread through messages to a message-only window of the player's. Closing shuts the session
// down at once (milliseconds), except after a play that ended by itself, whose session Wine may never let go:
// that one is shut down on a thread of its own, which the process's end waits for (FinishShutdowns).

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/mf_picture.h"
#include "media/mf_presenter_choice.h"

struct IMFMediaSession;
struct IMFMediaSource;
struct IMFSourceResolver;
struct IMFPresentationDescriptor;
struct IMFTopologyNode;
struct IUnknown;
class TMfPresenter;

// The system's choice unless a test asks for another: tests must show under Wine the path only Windows runs.
struct TMfPlayerOptions {
  TMfPresenterForce Presenter = pfSystem;
  // The renderer draws into the display window itself instead of a picture window of its own: Wine's renderer
  // shows only in top-level windows.
  bool RendererInDisplay = false;
  // The grabber first asks for frames in a YUV type that no decoder delivers, as a decoder without NV12 would
  // make it: the RGB that follows is what shows the movie.
  bool GrabberYuvUnreachable = false;
  // Above 0: the movie's length is taken as this many milliseconds, whatever its file says, so that its clock
  // runs on past the length without an end, as Wine's clock now and then does after a resume.
  std::int32_t LengthMs = 0;
};

class TMfPlayer {
 public:
  // mfplat.dll and mf.dll load from the system folder and Media Foundation starts up.
  static bool Available();
  // Waits at most timeoutMs for the shutdowns still running on threads of their own and for the files'
  // resolutions not yet delivered (closed opens' too); true when none is left. The process's end calls it: the
  // system's media code still running while the process tears down can crash it.
  static bool FinishShutdowns(DWORD timeoutMs) noexcept;
  // How many shutdowns this process has started on threads of their own.
  static unsigned ShutdownsStarted() noexcept;
  // Shuts Media Foundation down, pairing its start at the first player's use; once FinishShutdowns has found
  // nothing left, with no player left. Nothing where Media Foundation was never started.
  static void EndMediaFoundation() noexcept;

  explicit TMfPlayer(HWND display, TMfPlayerOptions options = {});
  ~TMfPlayer();
  TMfPlayer(const TMfPlayer&) = delete;
  TMfPlayer& operator=(const TMfPlayer&) = delete;

  // Completion of Open, always exactly once per Open that is not closed first, on the GUI thread.
  std::function<void(bool opened)> OnOpened;
  // Play completion: MCI_NOTIFY_SUCCESSFUL at the end, _ABORTED when closed during a play, _FAILURE on an error.
  std::function<void(UINT mciNotifyValue)> OnNotify;

  // Asynchronous; a previous item is closed first.
  void Open(const std::wstring& fileName);
  void Close() noexcept;
  bool IsOpen() const;
  // Milliseconds; both throw std::runtime_error when nothing is open.
  std::int32_t Position() const;
  std::int32_t Length() const;
  void SetPosition(std::int32_t ms) noexcept;
  void Play();
  // Pauses a playing item, resumes a paused one.
  void Pause() noexcept;
  bool HasVideo() const;
  // Which presenter shows the current movie (after a fall-back, the grabber).
  TMfPresenterKind Presenter() const noexcept { return FPresenterKind; }
  // Whether the current movie's frames come in the decoder's YUV (the grabber's cheap way), not in RGB.
  bool FramesInYuv() const noexcept;
  // False for sound only.
  bool NaturalSize(int& width, int& height) const;
  // x, y, width, height inside the display window (MCI's form, not left-top-right-bottom).
  void SetDisplayRect(const RECT& rect) noexcept;
  // The movies opened from then on play without their sound: their session gets no sound branch, which costs no
  // audio device at all. A file of sound alone keeps it (there would be nothing left to play).

  // Movies opened from then on play without sound: a movie with a picture gets no sound branch at all (nothing
  // decoded, nothing sent to a device), a sound-only one plays with the session's volume muted, so that it
  // still lasts as long as it does.
  void SetSilent(bool silent) noexcept { FSilent = silent; }
  // The sound device went away or changed its format (the session's MEAudioSessionDeviceRemoved and
  // MEAudioSessionFormatChanged come here): session and source are built again from the file, with sound if a
  // device takes it and without otherwise, and the play goes on from where it stood, paused if it was. The movie
  // stays open meanwhile; a rebuild that fails ends the play as failed.
  void SoundDeviceChanged() noexcept;
  // An error as if the session had reported it. For tests: the device errors that make the renderer give way
  // during a play never come from Wine's renderer.
  void InjectSessionError(long status) noexcept;

  // The 10-second open deadline is not inside this class: the caller owns it. Close (and Open, which closes
  // first) cancels a pending open: its OnOpened never comes.

 private:
  class TEvents;
  friend class TEvents;
  enum TState { stClosed, stResolving, stOpening, stOpened };

  static LRESULT CALLBACK NotifyProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;
  void Drain() noexcept;
  void Resolved(IUnknown* object, long hr) noexcept;
  void SessionEvent(unsigned long type, long status, unsigned long topologyStatus) noexcept;
  bool BuildTopology(bool withAudio) noexcept;
  // Whether the movie's sound is to be played: not in a silent player, except for a file of sound alone.
  bool SoundWanted() const noexcept { return !FSilent || !FHasVideo; }
  // The file's resolution into a media source, delivered to Resolved.
  void BeginResolve() noexcept;
  // The movie's topology in a session of its own, the previous one shut down (Wine's session, once a topology
  // failed, never starts the next one), with the grabber from then on where toGrabber says so.
  bool Restart(bool withAudio, bool toGrabber) noexcept;
  // The presenter for the movies to come; the current movie's output goes with the old one.
  void UsePresenter(TMfPresenterKind kind) noexcept;
  // A failed topology while the movie opens: the next attempt, or the open's failure.
  void OpeningFailed(long status) noexcept;
  // The renderer's device failed during a play: the session again with the grabber, at the current position.
  void FallBackWhilePlaying() noexcept;
  // The file opened anew in a source and a session of their own, to play on from where it stood; with the
  // grabber from then on where toGrabber says so.
  void ReopenWhilePlaying(bool toGrabber) noexcept;
  void CloseOpenedSession() noexcept;
  // A sound-only movie of a silent player: the session's volume off.
  void MuteSession() noexcept;
  // The rebuilt session's topology is set: the play goes on from where it stood.
  void Rebuilt() noexcept;
  // A node of the system's video processor, set to cut out the picture and turn it upright, or nullptr where the
  // system has no processor that takes that control.
  IMFTopologyNode* UprightNode() noexcept;
  void Opened(bool ok) noexcept;
  void Ended() noexcept;
  void Watch() noexcept;
  bool ClockTime(std::int64_t& time) const noexcept;
  void Notify(UINT value) noexcept;
  void Report(UINT value) noexcept;
  void ApplyRect() noexcept;
  // Drops the current movie's output and its picture window.
  void DropPicture() noexcept;

  HWND FDisplay;
  HWND FNotify = nullptr;
  TMfPlayerOptions FOptions;
  // The current movie's file: a play that falls back to the grabber opens it anew.
  std::wstring FFileName;
  std::unique_ptr<TMfPresenter> FPresenter;
  TMfPresenterKind FPresenterKind = pkGrabber;
  // The presenter has made an output (and its picture window) for the current movie.
  bool FHasOutput = false;
  bool FComStarted = false;
  bool FMfStarted = false;
  TState FState = stClosed;
  // One per Open: it outlives a Close and drops what the system still delivers for the closed item.
  TEvents* FEvents = nullptr;
  IMFSourceResolver* FResolver = nullptr;
  IUnknown* FCancelCookie = nullptr;
  IMFMediaSource* FSource = nullptr;
  IMFPresentationDescriptor* FDescriptor = nullptr;
  IMFMediaSession* FSession = nullptr;
  bool FHasVideo = false;
  bool FHasAudio = false;
  bool FAudioDropped = false;
  bool FSilent = false;
  bool FProcessorDropped = false;
  // The streams the source selected, by index.
  std::vector<unsigned long> FSelectedStreams;
  // The picture as the source stores it, and whether the video processor delivers it (upright, at its natural
  // size).
  TMfPicture FPicture;
  bool FUpright = false;
  std::int64_t FLength = 0;  // 100 ns
  // Where a play starts when the session is not running yet (100 ns); -1: where it stopped.
  std::int64_t FStartAt = -1;
  bool FStarted = false;
  bool FPlaying = false;
  bool FPaused = false;
  bool FEnded = false;
  bool FPauseOnStart = false;
  // Where a resumed play starts once the session has stopped (100 ns); -1: no resume under way.
  std::int64_t FResumeAt = -1;
  bool FNotifyPending = false;
  // A play's session is being rebuilt with the grabber from the file up; its start waits for the new topology.
  bool FRebuilding = false;
  RECT FRect{0, 0, 0, 0};
};
