#include "media/second_player_win.h"

#include "media/mci_player_win.h"
#include "media/mf_player_win.h"
#include "toolkit/text_win.h"

namespace {

// The Media Foundation player as the chooser sees its second player. Positions are its milliseconds: a file
// always takes the same way, so a stored position keeps its unit.
class TMfSecondDevice final : public TSecondDevice {
 public:
  explicit TMfSecondDevice(HWND display) : FPlayer(display) {
    FPlayer.OnOpened = [this](bool opened) {
      if (OnOpened) OnOpened(opened);
    };
    FPlayer.OnNotify = [this](UINT value) {
      if (OnNotify) OnNotify(ToNotifyValue(value));
    };
  }

  void Open(const std::string& fileName) override { FPlayer.Open(AnsiToWide(fileName)); }
  std::int32_t Position() override { return FPlayer.Position(); }
  std::int32_t Length() override { return FPlayer.Length(); }
  void SetPosition(std::int32_t position) override { FPlayer.SetPosition(position); }
  void Play() override { FPlayer.Play(); }
  void Close() override { FPlayer.Close(); }
  void Pause() override { FPlayer.Pause(); }
  // The picture's own size, as MCI reports its destination right after an open; none for sound only, which
  // keeps the display area hidden.
  bool DisplayRect(TDisplayRect& rect) override {
    int width = 0;
    int height = 0;
    if (!FPlayer.IsOpen() || !FPlayer.NaturalSize(width, height)) return false;
    rect = TDisplayRect{0, 0, width, height};
    return true;
  }
  void SetDisplayRect(const TDisplayRect& rect) override {
    FPlayer.SetDisplayRect(RECT{rect.Left, rect.Top, rect.Width, rect.Height});
  }
  bool IsOpen() const override { return FPlayer.IsOpen(); }

 private:
  TMfPlayer FPlayer;
};

}  // namespace

std::unique_ptr<TSecondDevice> MakeSecondDevice(HWND display) {
  // Editions without Media Foundation play what MCI plays.
  if (!TMfPlayer::Available()) return nullptr;
  return std::make_unique<TMfSecondDevice>(display);
}
