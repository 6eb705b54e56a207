#pragma once
// Panels, bevels, images and speed buttons.
//
// TPanel: a plain area of one colour with optional inner and outer bevels of one pixel and a centred caption;
// used as a colour swatch. It takes no focus.
// TBevel: a sunken or raised box, frame or line along its top edge. Its window covers only the lines it draws
// (a window region), so it can lie over other controls without hiding them; the mouse goes through it.
// TImage: an icon drawn at its own size; with AutoSize the image takes the icon's size.
// TSpeedButton ("BUTTON"): a push button that never takes the focus: a click fires OnClick and leaves the focus
// where it was. It is not in the tab order.

#include <windows.h>

#include <cstdint>
#include <string>

#include "settings/settings_file.h"
#include "toolkit/window_win.h"

enum class TPanelBevel : std::uint8_t { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
 public:
  explicit TPanel(TWinControl* parent = nullptr);
  std::string ClassName() const override { return "TPanel"; }

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel value);
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel value);

 protected:
  void CreateParams(TCreateParams& params) override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void Paint(HDC dc);

  TColor FColor = static_cast<TColor>(0x80000000u | COLOR_BTNFACE);
  TPanelBevel FBevelInner = TPanelBevel::bvNone;
  TPanelBevel FBevelOuter = TPanelBevel::bvRaised;
};

enum class TBevelShapeKind : std::uint8_t { bsBox, bsFrame, bsTopLine };
enum class TBevelStyle : std::uint8_t { bsLowered, bsRaised };

class TBevel : public TWinControl {
 public:
  explicit TBevel(TWinControl* parent = nullptr);
  std::string ClassName() const override { return "TBevel"; }

  TBevelShapeKind Shape() const { return FShape; }
  void SetShape(TBevelShapeKind value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle value);

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void ApplyRegion();
  void Paint(HDC dc);

  TBevelShapeKind FShape = TBevelShapeKind::bsBox;
  TBevelStyle FStyle = TBevelStyle::bsLowered;
};

class TImage : public TWinControl {
 public:
  explicit TImage(TWinControl* parent = nullptr);
  std::string ClassName() const override { return "TImage"; }

  // Not owned (icons from LoadIcon are shared).
  HICON Icon() const { return FIcon; }
  void SetIcon(HICON icon);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);

 protected:
  void CreateParams(TCreateParams& params) override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void AdjustSize();
  SIZE IconSize() const;

  HICON FIcon = nullptr;
  bool FAutoSize = false;
};

class TSpeedButton : public TWinControl {
 public:
  explicit TSpeedButton(TWinControl* parent = nullptr);
  std::string ClassName() const override { return "TSpeedButton"; }

  TNotifyEvent OnClick;
  virtual void Click();

 protected:
  void CreateParams(TCreateParams& params) override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  bool Inside(LPARAM lParam) const;
  bool FTracking = false;
};
