#include "media/second_player_win.h"

#include <memory>
#include <stdexcept>

#include "media/mci_player_win.h"
#include "media/mf_player_win.h"
#include "toolkit/text_win.h"

namespace {

// The Media Foundation player as the chooser sees its second player. Positions are its milliseconds: a file
// always takes the same way, so a stored position keeps its unit. The player, and with it Media Foundation's
// libraries and COM, comes at the first file MCI refuses: a run of AVIs and MPEGs never pays for them. Where the
// system has no Media Foundation, that open fails as any other (asynchronously) and the file is dropped.
class TMfSecondDevice final : public TSecondDevice {
 public:
  explicit TMfSecondDevice(HWND display) : FDisplay(display) {}

  void Open(const std::string& fileName) override { Player().Open(AnsiToWide(fileName)); }
  std::int32_t Position() override { return Opened().Position(); }
  std::int32_t Length() override { return Opened().Length(); }
  void SetPosition(std::int32_t position) override {
    if (FPlayer) FPlayer->SetPosition(position);
  }
  void Play() override { Opened().Play(); }
  void Close() override {
    if (FPlayer) FPlayer->Close();
  }
  void Pause() override {
    if (FPlayer) FPlayer->Pause();
  }
  // The picture's own size, as MCI reports its destination right after an open; none for sound only, which
  // keeps the display area hidden.
  bool DisplayRect(TDisplayRect& rect) override {
    int width = 0;
    int height = 0;
    if (!IsOpen() || !FPlayer->NaturalSize(width, height)) return false;
    rect = TDisplayRect{0, 0, width, height};
    return true;
  }
  void SetDisplayRect(const TDisplayRect& rect) override {
    if (FPlayer) FPlayer->SetDisplayRect(RECT{rect.Left, rect.Top, rect.Width, rect.Height});
  }
  bool IsOpen() const override { return FPlayer && FPlayer->IsOpen(); }
  void SetSilent(bool silent) override {
    FSilent = silent;
    if (FPlayer) FPlayer->SetSilent(silent);
  }

 private:
  TMfPlayer& Player() {
    if (!FPlayer) {
      FPlayer = std::make_unique<TMfPlayer>(FDisplay);
      FPlayer->SetSilent(FSilent);
      FPlayer->OnOpened = [this](bool opened) {
        if (OnOpened) OnOpened(opened);
      };
      FPlayer->OnNotify = [this](UINT value) {
        if (OnNotify) OnNotify(ToNotifyValue(value));
      };
    }
    return *FPlayer;
  }
  // Throws as the player does when nothing is open.
  TMfPlayer& Opened() {
    if (!FPlayer) throw std::runtime_error("no movie is open");
    return *FPlayer;
  }

  HWND FDisplay;
  bool FSilent = false;
  std::unique_ptr<TMfPlayer> FPlayer;
};

}  // namespace

std::unique_ptr<TSecondDevice> MakeSecondDevice(HWND display) { return std::make_unique<TMfSecondDevice>(display); }
