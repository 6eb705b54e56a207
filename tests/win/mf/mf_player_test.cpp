// The Media Foundation player on real clips under Wine: each case runs the probe (probe/mf_probe_win.cpp), which
// plays one file with TMfPlayer in a window of its own and prints what it saw.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "media/mf_presenter_choice.h"

namespace {

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The clips lie in the build tree, which Wine shows as drive Z:.
std::wstring Clip(const std::string& name) {
  std::wstring path = Widen("Z:" CINELLE_BINARY_DIR "/test-fixtures/mf/" + name);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

std::wstring Beside(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

struct TProbeRun {
  std::map<std::string, long long> Values;
  std::string Output;
  bool Done = false;
  bool CallbackAfterClose = false;
  std::vector<std::string> Notified;
  DWORD ExitCode = 0;

  bool Has(const std::string& key) const { return Values.count(key) != 0; }
  long long operator[](const std::string& key) const {
    auto it = Values.find(key);
    return it == Values.end() ? -1 : it->second;
  }
};

// Runs the probe on a clip and waits for it (at most 60 s: under load a probe's Wine start alone takes seconds).
// switches go after the scenario; probe is the program, the probe itself or a copy of it.
TProbeRun RunProbe(const std::string& clip, const std::wstring& scenario, const std::wstring& switches = L"",
                   const wchar_t* probe = L"mf_probe.exe") {
  TProbeRun run;
  // A name of its own per run: a probe of an earlier run that Wine has not let go of yet may still hold its file.
  const std::wstring outName =
      Beside((L"mf_probe_" + Widen(clip) + L"_" + scenario + L"_" + std::to_wstring(switches.size()) + L"_" +
              std::to_wstring(GetCurrentProcessId()) + L".txt")
                 .c_str());
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileW(outName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    run.Output = "cannot create the probe's output file";
    return run;
  }
  std::wstring command = L"\"" + Beside(probe) + L"\" \"" + Clip(clip) + L"\" " + scenario;
  if (!switches.empty()) command += L" " + switches;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  CloseHandle(out);
  if (!started) {
    run.Output = "the probe did not start: error " + std::to_string(GetLastError());
    return run;
  }
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 99);
  GetExitCodeProcess(process.hProcess, &run.ExitCode);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);

  std::ifstream in{std::filesystem::path(outName)};
  std::stringstream all;
  all << in.rdbuf();
  run.Output = all.str();
  in.close();
  DeleteFileW(outName.c_str());
  std::istringstream lines(run.Output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "done") run.Done = true;
    if (line == "callback after close") run.CallbackAfterClose = true;
    if (line.rfind("notified ", 0) == 0) run.Notified.push_back(line.substr(9));
    const auto space = line.find(' ');
    if (space != std::string::npos && line.find_first_not_of("0123456789-", space + 1) == std::string::npos) {
      run.Values[line.substr(0, space)] = std::atoll(line.c_str() + space + 1);
    }
  }
  return run;
}

// The probe says "done" only after its window and player are gone and the shutdowns it started on threads of
// their own have ended; its exit code is the process's own end, which a thread of ours or Wine's still running
// in the torn-down libraries would turn into a crash.
::testing::AssertionResult EndedClean(const TProbeRun& run) {
  if (!run.Done) return ::testing::AssertionFailure() << "the probe never said done; exit code " << run.ExitCode;
  if (run["shutdowns_left"] != 0) return ::testing::AssertionFailure() << "a shutdown was still running at the end";
  if (run.ExitCode != 0) return ::testing::AssertionFailure() << "the probe ended with exit code " << run.ExitCode;
  return ::testing::AssertionSuccess();
}

// Whether a colour read from the screen (0xRRGGBB) is the clip's one; decoding and scaling move it a little.
bool Near(long long got, long long want) {
  for (int shift : {16, 8, 0}) {
    const long long a = (got >> shift) & 0xFF;
    const long long b = (want >> shift) & 0xFF;
    if (std::llabs(a - b) > 48) return false;
  }
  return true;
}

std::string Hex(long long colour) {
  char text[16];
  std::snprintf(text, sizeof text, "%06llX", colour);
  return text;
}

struct TValidClip {
  const char* File;
  long long Colour;
};

class ValidClip : public ::testing::TestWithParam<TValidClip> {};

// Each clip opens, knows its size and length, shows its colour inside the display window while it plays, and
// reports a play to its end as successful.
TEST_P(ValidClip, OpensShowsItsPictureAndPlaysToItsEnd) {
  const TValidClip& clip = GetParam();
  const TProbeRun run = RunProbe(clip.File, L"play");
  SCOPED_TRACE(run.Output);
  ASSERT_TRUE(EndedClean(run));
  EXPECT_EQ(run["available"], 1);
  ASSERT_EQ(run["opened"], 1);
  EXPECT_EQ(run["video"], 1);
  EXPECT_EQ(run["width"], 160);
  EXPECT_EQ(run["height"], 120);
  EXPECT_NEAR(run["length"], 2000, 100);
  ASSERT_TRUE(run.Has("colour"));
  EXPECT_TRUE(Near(run["first_colour"], clip.Colour)) << Hex(run["first_colour"]) << " instead of " << Hex(clip.Colour);
  EXPECT_TRUE(Near(run["colour"], clip.Colour)) << Hex(run["colour"]) << " instead of " << Hex(clip.Colour);
  // In the decoder's own YUV, with no colour converter between it and the grabber.
  EXPECT_EQ(run["yuv"], 1);
  EXPECT_EQ(run["notify"], MCI_NOTIFY_SUCCESSFUL);
  // Played, not skipped to its end.
  EXPECT_GE(run["elapsed"], 1500);
  EXPECT_NEAR(run["position_at_end"], 2000, 100);
  // The play ended by itself, so its session was shut down on a thread of its own, which the end waited for.
  EXPECT_EQ(run["shutdowns"], 1);
}

INSTANTIATE_TEST_SUITE_P(Clips, ValidClip,
                         ::testing::Values(TValidClip{"h264.mp4", 0xFF0000}, TValidClip{"h264.mov", 0x00FF00},
                                           TValidClip{"h264.mkv", 0x0000FF}, TValidClip{"hevc.mp4", 0xFFFF00}),
                         [](const ::testing::TestParamInfo<TValidClip>& clip) {
                           std::string name = clip.param.File;
                           for (char& c : name) {
                             if (c == '.') c = '_';
                           }
                           return name;
                         });

// A clock that runs two seconds past the movie's length without an end (Wine's, now and then, after a resume)
// ends the play as finished: the 4-second clip, taken as 100 ms long, ends about 2.6 s into its play (the rule
// is looked at every half second), well before the session's own end would come.
TEST(MfPlayer, AClockRunningPastTheLengthEndsThePlay) {
  const TProbeRun run = RunProbe("halves.mp4", L"play", L"/short-length");
  SCOPED_TRACE(run.Output);
  ASSERT_TRUE(EndedClean(run));
  ASSERT_EQ(run["opened"], 1);
  EXPECT_EQ(run["notify"], MCI_NOTIFY_SUCCESSFUL);
  EXPECT_GE(run["elapsed"], 2000);
  EXPECT_LT(run["elapsed"], 3600);
}

// A topology that cannot deliver the YUV the grabber asks for (a decoder without NV12) is tried again in RGB,
// which every decoder reaches through the loader's converter: the movie shows all the same.
TEST(MfGrabber, FramesAYuvTopologyCannotDeliverComeInRgb) {
  const TProbeRun run = RunProbe("h264.mp4", L"play", L"/yuv-unreachable");
  SCOPED_TRACE(run.Output);
  ASSERT_TRUE(EndedClean(run));
  ASSERT_EQ(run["opened"], 1);
  ASSERT_TRUE(run.Has("colour"));
  EXPECT_EQ(run["yuv"], 0);
  EXPECT_TRUE(Near(run["colour"], 0xFF0000)) << Hex(run["colour"]);
  EXPECT_TRUE(Near(run["inside_corner"], 0xFF0000)) << Hex(run["inside_corner"]);
  EXPECT_EQ(run["notify"], MCI_NOTIFY_SUCCESSFUL);
}

// Run in a CTest entry of its own once the audio server has stopped: Wine then has no device for the sound, and
// the movie must open all the same and show its picture to its end, without the sound it could not play.
TEST(NoAudioServer, AMovieWhoseSoundHasNoDeviceShowsItsPictureToItsEnd) {
  const TProbeRun run = RunProbe("h264.mp4", L"play");
  SCOPED_TRACE(run.Output);
  ASSERT_TRUE(EndedClean(run));
  ASSERT_EQ(run["opened"], 1);
  EXPECT_EQ(run["video"], 1);
  EXPECT_TRUE(Near(run["colour"], 0xFF0000)) << Hex(run["colour"]);
  EXPECT_EQ(run["notify"], MCI_NOTIFY_SUCCESSFUL);
  EXPECT_GE(run["elapsed"], 1500);
}

// A position set before the play is where it starts: the clock reads past it from the first look on, and the
// clip's second half (blue) shows from the first picture on, never its first (red).
TEST(MfPlayer, PlayStartsWhereThePositionWasSet) {
  const TProbeRun run = RunProbe("halves.mp4", L"seek 2500");
  SCOPED_TRACE(run.Output);
  ASSERT_TRUE(EndedClean(run));
  ASSERT_EQ(run["opened"], 1);
  EXPECT_NEAR(run["length"], 4000, 100);
  EXPECT_EQ(run["position_before_play"], 2500);
  EXPECT_GE(run["first_clock"], 2500);
  EXPECT_GE(run["first_position"], 2500);
  EXPECT_TRUE(Near(run["first_colour"], 0x0000FF)) << Hex(run["first_colour"]);
  EXPECT_EQ(run["notify"], MCI_NOTIFY_SUCCESSFUL);
}

// Pause holds the play where it is; the second Pause resumes it, and it still ends as a finished play.
TEST(MfPlayer, PauseHoldsThePlayAndResumesIt) {
  const TProbeRun run = RunProbe("halves.mp4", L"pause");
  SCOPED_TRACE(run.Output);
  ASSERT_TRUE(EndedClean(run));
  ASSERT_EQ(run["opened"], 1);
  ASSERT_TRUE(run.Has("after_pause"));
  EXPECT_GE(run["paused_at"], 500);
  EXPECT_LT(run["paused_at"], 2000);
  EXPECT_NEAR(run["after_pause"], run["paused_at"], 100);
  EXPECT_EQ(run["notify"], MCI_NOTIFY_SUCCESSFUL);
  // The held second is added to the play.
  EXPECT_GE(run["elapsed"], 4500);
  EXPECT_NEAR(run["position_at_end"], 4000, 100);
}

// The sound device going away mid-play (the session's MEAudioSessionDeviceRemoved, which Wine never sends): the
// session is built anew, the picture goes on from where the play stood, never from the start again, and the
// play still ends as a finished one.
TEST(MfPlayer, ALostSoundDeviceRebuildsTheSessionWhereThePlayStood) {
  const TProbeRun run = RunProbe("halves_sound.mp4", L"sound-change");
  SCOPED_TRACE(run.Output);
  ASSERT_TRUE(EndedClean(run));
  ASSERT_EQ(run["opened"], 1);
  ASSERT_TRUE(run.Has("changed_at"));
  EXPECT_EQ(run["picture_window_replaced"], 1) << "no new session: its video branch makes a new picture window";
  EXPECT_NEAR(run["position_after_change"], run["changed_at"], 100);
  EXPECT_GE(run["least_position_after_change"], run["changed_at"] - 100);
  EXPECT_EQ(run["notify"], MCI_NOTIFY_SUCCESSFUL);
  EXPECT_TRUE(Near(run["colour"], 0x0000FF)) << Hex(run["colour"]);
  EXPECT_NEAR(run["position_at_end"], 4000, 100);
}

TEST(MfPlayer, SoundOnlyPlaysWithoutAPicture) {
  const TProbeRun run = RunProbe("sound.m4a", L"play");
  SCOPED_TRACE(run.Output);
  ASSERT_TRUE(EndedClean(run));
  ASSERT_EQ(run["opened"], 1);
  EXPECT_EQ(run["video"], 0);
  EXPECT_FALSE(run.Has("width"));
  EXPECT_NEAR(run["length"], 2000, 100);
  EXPECT_EQ(run["notify"], MCI_NOTIFY_SUCCESSFUL);
  EXPECT_GE(run["elapsed"], 1500);
  EXPECT_EQ(run["shutdowns"], 1);
}

class BadFile : public ::testing::TestWithParam<const char*> {};

// A file no source can read reports a failed open, and the probe ends well within its own deadline.
TEST_P(BadFile, ReportsAFailedOpenWithoutAHang) {
  const TProbeRun run = RunProbe(GetParam(), L"play");
  SCOPED_TRACE(run.Output);
  ASSERT_TRUE(EndedClean(run));
  EXPECT_EQ(run["opened"], 0);
  EXPECT_FALSE(run.Has("notify"));
  EXPECT_EQ(run.Output.find("deadline"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, BadFile, ::testing::Values("truncated.mp4", "no_moov.mp4", "text.mp4", "missing.mp4"),
                         [](const ::testing::TestParamInfo<const char*>& file) {
                           std::string name = file.param;
                           return name.substr(0, name.find('.'));
                         });

// Closed while its open is pending, then destroyed: nothing is called back, and the process ends with exit code 0.
TEST(MfPlayer, ClosingAPendingOpenCallsNothingBack) {
  const TProbeRun run = RunProbe("h264.mp4", L"close-pending");
  SCOPED_TRACE(run.Output);
  EXPECT_TRUE(EndedClean(run));
  EXPECT_FALSE(run.CallbackAfterClose);
}

// A play closed while it runs is reported once, as aborted, after the Close; never as finished.
TEST(MfPlayer, ClosingAPlayReportsItAbortedOnce) {
  const TProbeRun run = RunProbe("halves.mp4", L"close-playing");
  SCOPED_TRACE(run.Output);
  ASSERT_TRUE(EndedClean(run));
  ASSERT_EQ(run["opened"], 1);
  EXPECT_EQ(run.Notified, std::vector<std::string>{std::to_string(MCI_NOTIFY_ABORTED)});
}

// A play closed at many moments of its first second, each time opened anew: every close comes back. Wine's media
// source, shut down while a stream waited for a sample, never came back from its shutdown, and the process hung
// in it; a 1080p clip, whose frames take long enough to decode that a close meets such a wait.
TEST(MfPlayer, ClosingAPlayAtAnyMomentComesBack) {
  const TProbeRun run = RunProbe("quadrants_1920x1080.mp4", L"close-reopen 12");
  SCOPED_TRACE(run.Output);
  ASSERT_TRUE(EndedClean(run));
  EXPECT_EQ(run["closes"], 12);
}

// Movie after movie, as over a night, the player keeps no more of the system than after the first: the locks of
// the objects the system calls into took a kernel event whenever two threads met in them and never gave it
// back (std::mutex over winpthreads is never destroyed). A clip without sound, since Wine's audio renderer
// keeps events of its own.
TEST(MfPlayer, MovieAfterMovieLeavesNoEventsBehind) {
  const TProbeRun run = RunProbe("silent.mp4", L"repeat 8");
  SCOPED_TRACE(run.Output);
  ASSERT_TRUE(EndedClean(run));
  ASSERT_EQ(run["plays"], 8);
  // Each open closed a play that had ended by itself, and so did the last close: eight shutdowns of their own.
  EXPECT_EQ(run["shutdowns"], 8);
  ASSERT_EQ(run["shutdowns_left_before_count"], 0);
  ASSERT_GE(run["events_after_first"], 0) << "the handle table could not be read";
  EXPECT_LE(run["events_after_last"], run["events_after_first"] + 1);
}

// The enhanced video renderer, which the player takes first on Windows, under Wine: Wine shows its picture
// only in a top-level window and only with Direct3D's default renderer, while this prefix sets the "gdi" one
// (the MPEG device needs it). A copy of the probe under a name of its own gets the default renderer back
// through Wine's per-program settings.
const wchar_t kDirect3DProbe[] = L"mf_probe_d3d.exe";

::testing::AssertionResult MakeDirect3DProbe() {
  if (!CopyFileW(Beside(L"mf_probe.exe").c_str(), Beside(kDirect3DProbe).c_str(), FALSE)) {
    return ::testing::AssertionFailure() << "the probe could not be copied: error " << GetLastError();
  }
  const std::wstring key = std::wstring(L"Software\\Wine\\AppDefaults\\") + kDirect3DProbe + L"\\Direct3D";
  const wchar_t renderer[] = L"gl";
  const LSTATUS status =
      RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"renderer", REG_SZ, renderer, sizeof renderer);
  if (status != ERROR_SUCCESS) return ::testing::AssertionFailure() << "the setting failed: error " << status;
  return ::testing::AssertionSuccess();
}

constexpr long long kRenderer = static_cast<long long>(pkRenderer);
constexpr long long kGrabber = static_cast<long long>(pkGrabber);

// Drawn by the renderer into a top-level window, the picture shows and the play ends as any other. Where it
// shows is not Wine's to tell: its renderer fills the window's whole client area whatever rectangle it is
// given (the rectangle's arithmetic is a table test of its own).
TEST(MfRenderer, ShowsThePictureInATopLevelWindow) {
  ASSERT_TRUE(MakeDirect3DProbe());
  const TProbeRun run = RunProbe("h264.mp4", L"play", L"/renderer", kDirect3DProbe);
  SCOPED_TRACE(run.Output);
  // Not EndedClean: Wine's session with its renderer now and then does not come back from the shutdown after a
  // play that ended by itself within the probe's wait (once in the full suite on a loaded machine, never in a
  // dozen runs alone). The process's own end must still be clean.
  ASSERT_TRUE(run.Done) << "the probe never said done; exit code " << run.ExitCode;
  EXPECT_EQ(run.ExitCode, 0u);
  ASSERT_EQ(run["opened"], 1);
  EXPECT_EQ(run["presenter_at_open"], kRenderer);
  EXPECT_EQ(run["presenter"], kRenderer);
  ASSERT_TRUE(run.Has("colour"));
  EXPECT_TRUE(Near(run["colour"], 0xFF0000)) << Hex(run["colour"]);
  EXPECT_TRUE(Near(run["inside_corner"], 0xFF0000)) << Hex(run["inside_corner"]);
  EXPECT_EQ(run["notify"], MCI_NOTIFY_SUCCESSFUL);
  EXPECT_NEAR(run["position_at_end"], 2000, 100);
}

// The renderer shows the picture upright and unmirrored: a quadrant clip at 1920x1080 (1080 lines, which a
// decoder pads to 1088), each quadrant's colour in the quarter of the window the picture fills. Not the 854x480
// clip: with the renderer Wine crashes on it before the first frame (a call from its mf.dll to a heap address).
TEST(MfRenderer, ShowsEachQuadrantInItsPlace) {
  ASSERT_TRUE(MakeDirect3DProbe());
  const TProbeRun run = RunProbe("quadrants_1920x1080.mp4", L"play", L"/renderer", kDirect3DProbe);
  SCOPED_TRACE(run.Output);
  ASSERT_TRUE(run.Done) << "the probe never said done; exit code " << run.ExitCode;
  ASSERT_EQ(run["opened"], 1);
  EXPECT_EQ(run["presenter"], kRenderer);
  EXPECT_EQ(run["width"], 1920);
  EXPECT_EQ(run["height"], 1080);
  const long long quadrants[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
  for (int i = 0; i < 4; ++i) {
    const long long got = run["window_quarter_" + std::to_string(i)];
    EXPECT_TRUE(Near(got, quadrants[i])) << "quarter " << i << ": " << Hex(got) << " instead of " << Hex(quadrants[i]);
  }
}

// With the "gdi" renderer Wine's enhanced video renderer fails (D3DERR_INVALIDCALL) as a Windows without a
// usable GPU may: the movie opens with the grabber instead and shows its picture.
TEST(MfRenderer, FailingRendererLeavesTheMovieToTheGrabber) {
  const TProbeRun run = RunProbe("h264.mp4", L"play", L"/renderer");
  SCOPED_TRACE(run.Output);
  ASSERT_TRUE(EndedClean(run));
  ASSERT_EQ(run["opened"], 1);
  EXPECT_EQ(run["presenter_at_open"], kGrabber);
  ASSERT_TRUE(run.Has("colour"));
  EXPECT_TRUE(Near(run["colour"], 0xFF0000)) << Hex(run["colour"]);
  EXPECT_TRUE(Near(run["inside_corner"], 0xFF0000)) << Hex(run["inside_corner"]);
  EXPECT_FALSE(Near(run["outside"], 0xFF0000)) << Hex(run["outside"]);
  EXPECT_EQ(run["notify"], MCI_NOTIFY_SUCCESSFUL);
}

// A device lost during a play (handed to the player as the session reports it: Wine's renderer never loses
// one) rebuilds the movie with the grabber where it stood: the clock goes on from there, the grabber shows the
// clip's second half (blue), and the play ends as a finished one. The renderer in a picture window of its own,
// as on Windows: Wine shows nothing of it there, but the grabber's picture after it.
TEST(MfRenderer, DeviceLostDuringAPlayGoesOnWithTheGrabberWhereItStood) {
  ASSERT_TRUE(MakeDirect3DProbe());
  const TProbeRun run = RunProbe("halves.mp4", L"device-lost", L"/renderer-child", kDirect3DProbe);
  SCOPED_TRACE(run.Output);
  ASSERT_TRUE(EndedClean(run));
  ASSERT_EQ(run["opened"], 1);
  EXPECT_EQ(run["presenter_at_open"], kRenderer);
  ASSERT_TRUE(run.Has("presenter_after_loss"));
  EXPECT_GE(run["lost_at"], 1000);
  EXPECT_EQ(run["presenter_after_loss"], kGrabber);
  // Not started again from the beginning.
  EXPECT_GE(run["after_loss"], run["lost_at"]);
  EXPECT_TRUE(Near(run["colour"], 0x0000FF)) << Hex(run["colour"]);
  EXPECT_TRUE(Near(run["inside_corner"], 0x0000FF)) << Hex(run["inside_corner"]);
  EXPECT_FALSE(Near(run["outside"], 0x0000FF)) << Hex(run["outside"]);
  EXPECT_EQ(run["notify"], MCI_NOTIFY_SUCCESSFUL);
  EXPECT_NEAR(run["position_at_end"], 4000, 100);
}

}  // namespace
