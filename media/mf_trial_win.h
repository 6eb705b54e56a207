#pragma once
// The trial helper's look at a file through Media Foundation: the source the system resolves for it and the first
// frame its decoder gives (the first sound sample for a file without a picture). It runs in the helper process
// only, where a file that makes the system's source or decoder crash or hang costs that process and not the
// saver (media/trial_helper_win.h).
//
// The trial reads through the source reader of mfreadwrite.dll, not a media session: one synchronous read is
// all a trial needs, with no clock, no sink and no window. mfplat.dll and mfreadwrite.dll are loaded from the
// system folder only. Each trial runs on a thread of its own, inside one COM apartment and one MFStartup of its
// own, both ended before it returns: the MCI devices that the helper opens on its main thread keep their COM
// state, and no Media Foundation work queue of the trial outlives it. On Windows the reader inserts the decoder
// the stream needs; Wine 8's sources deliver frames already decoded, and the same reads serve.

#include <string>

// Media Foundation opens the file and decodes its first frame. False also where the system has no Media
// Foundation (an "N" edition): the saver's own open would fail there in the same way. Returns only when the
// system's code does.
bool MediaFoundationOpens(const std::wstring& fileName);
