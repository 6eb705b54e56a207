#pragma once
// Which controls of the settings dialog are enabled, as pure functions of what they depend on. Each rule names
// the controls it decides and their new state; the form applies the rules in the order its handlers run them,
// so a later rule overrides an earlier one on the controls both decide.

#include <cstddef>
#include <string_view>
#include <vector>

struct TEnabling {
  std::string_view Control;
  bool Enabled = false;
  friend bool operator==(const TEnabling&, const TEnabling&) = default;
};
using TEnablings = std::vector<TEnabling>;

// The size sliders follow the size choice; a random size (or none) leaves both off.
TEnablings SizeRule(bool saveSizeChecked, bool screenSizeChecked);
// Everything of the picture list follows "use pictures", the list buttons also the number of pictures, the
// interval also the timing choice. The colour swatch and its button are never decided.
TEnablings BackgroundRule(bool useImage, std::size_t imageCount, bool imageTimerChecked);
TEnablings TimingRule(bool useImage, bool imageTimerChecked);
// Delete needs one entry, order and random need two. The picture rule does not look at "use pictures": it runs
// from LoadSettings, where the background rule follows, or from a picture button, clickable only with it.
TEnablings MovieListRule(std::size_t movieCount);
TEnablings ImageListRule(std::size_t imageCount);
