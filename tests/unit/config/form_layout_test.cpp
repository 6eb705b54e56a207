/*
 * Checks the rules a form's table of controls must keep and the scaling of its bounds to other
 * screen resolutions. CheckLayout takes a layout with the names of the form's handlers and throws
 * an ELayoutError that names the form, the control and the fault. The real layouts must pass,
 * while small broken ones must each fail with their own message. The scaling tests then compare
 * the real layouts' bounds at several resolutions with those at 96 DPI.
 */
#include "config/form_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/config_layout.h"

namespace {

using enum TControlClass;

// The handlers a layout binds: the real forms bind exactly these, which the builder checks against each form's
// own table when the form is made.
std::vector<std::string_view> BoundHandlers(const TFormLayout& layout) {
  // Each handler is listed once, in the order of first use. The entries are views of the layout's
  // text, so they must not outlive it. As the names come from the layout itself, the test of the
  // three forms cannot fail on handlers, only on the other rules.
  std::vector<std::string_view> bound;
  for (const TControlEntry& c : layout.Controls) {
    if (!c.Handler.empty() && std::find(bound.begin(), bound.end(), c.Handler) == bound.end()) {
      bound.push_back(c.Handler);
    }
  }
  return bound;
}

TEST(FormLayout, TheThreeFormsPassTheirChecks) {
  for (const TFormLayout* layout : {&ConfigFormLayout(), &DualListDlgLayout(), &VersionFormLayout()}) {
    SCOPED_TRACE(std::string(layout->Name));
    EXPECT_NO_THROW(CheckLayout(*layout, BoundHandlers(*layout)));
  }
}

struct TBrokenCase {
  const char* Name;
  // Each row should hold one fault only, or another check may report first and the message would
  // not match.
  std::vector<TControlEntry> Controls;
  const char* Message;  // part of the error text
};

TEST(FormLayout, FaultsAreFoundWhenTheLayoutLoads) {
  // Tab orders are counted separately for each parent, from 0 without gaps: two buttons on the
  // form need 0 and 1, and the first control in a group box needs 0 again. -1 means no tab order,
  // which a label must have and a button must not. A parent has to stand before its children in
  // the table.
  const TBrokenCase cases[] = {
      {"unknown parent",
       {{"B", Button, "Box", 0, 0, 10, 10, 0, "", {}, ""}},
       "F.B: unknown parent Box"},
      {"parent after child",
       {{"B", Button, "Box", 0, 0, 10, 10, 0, "", {}, ""}, {"Box", GroupBox, "", 0, 0, 10, 10, 0, "", {}, ""}},
       "F.B: unknown parent Box"},
      {"duplicate name",
       {{"B", Button, "", 0, 0, 10, 10, 0, "", {}, ""}, {"B", Button, "", 0, 0, 10, 10, 1, "", {}, ""}},
       "F.B: name given twice"},
      {"tab gap",
       {{"A", Button, "", 0, 0, 10, 10, 0, "", {}, ""}, {"B", Button, "", 0, 0, 10, 10, 2, "", {}, ""}},
       "F.F: tab orders are not 0 to 1"},
      {"tab repeated",
       {{"A", Button, "", 0, 0, 10, 10, 0, "", {}, ""}, {"B", Button, "", 0, 0, 10, 10, 0, "", {}, ""}},
       "F.F: tab orders are not 0 to 1"},
      {"tab gap in a group box",
       {{"G", GroupBox, "", 0, 0, 10, 10, 0, "", {}, ""}, {"A", CheckBox, "G", 0, 0, 10, 10, 1, "", {}, ""}},
       "F.G: tab orders are not 0 to 0"},
      {"missing tab order", {{"A", Button, "", 0, 0, 10, 10, -1, "", {}, ""}}, "F.A: no tab order"},
      {"tab order on a label", {{"L", Label, "", 0, 0, 10, 10, 0, "", {}, ""}}, "F.L: TLabel has no place"},
      {"unknown handler",
       {{"A", Button, "", 0, 0, 10, 10, 0, "", {}, "Clik"}},
       "F.A: unknown handler Clik"},
      {"control in a button",
       {{"A", Button, "", 0, 0, 10, 10, 0, "", {}, ""}, {"B", Button, "A", 0, 0, 10, 10, 0, "", {}, ""}},
       "F.B: parent A cannot hold controls"},
      {"button on a page control",
       {{"P", PageControl, "", 0, 0, 10, 10, 0, "", {}, ""}, {"B", Button, "P", 0, 0, 10, 10, 0, "", {}, ""}},
       "F.B: a page control holds pages"},
      {"page on the form", {{"T", TabSheet, "", 0, 0, 10, 10, -1, "", {}, ""}}, "F.T: a page needs a page control"},
      {"negative size", {{"A", Button, "", 0, 0, -1, 10, 0, "", {}, ""}}, "F.A: negative size"},
  };
  for (const TBrokenCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The form is named F, hence the "F." in front of each message; for faults in the form's own
    // tab orders the second part is F too.
    const TFormLayout layout{"F", "", 100, 100, 12, c.Controls};
    try {
      CheckLayout(layout, {});
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining rows still run.
      ADD_FAILURE() << "no error";
    } catch (const ELayoutError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
  }
}

// A handler in the form's table that no control binds would never run.
TEST(FormLayout, AHandlerOfTheFormThatNoControlBindsIsAFault) {
  const TControlEntry controls[] = {{"A", Button, "", 0, 0, 10, 10, 0, "", {}, "Click"}};
  const std::string_view handlers[] = {"Click", "Unused"};
  try {
    // "Click" is both bound and listed, which leaves "Unused" as the only fault.
    CheckLayout({"F", "", 100, 100, 12, controls}, handlers);
    ADD_FAILURE() << "no error";
  } catch (const ELayoutError& e) {
    EXPECT_NE(std::string(e.what()).find("F.Unused: handler bound by no control"), std::string::npos) << e.what();
  }
}

TEST(FormLayout, ControlsWithoutTabOrderNeedNoPlaceInIt) {
  const TControlEntry controls[] = {
      {"L", Label, "", 0, 0, 10, 10, -1, "", {}, ""},
      {"S", SpeedButton, "", 0, 0, 10, 10, -1, ">", {}, "Click"},
      {"A", Button, "", 0, 0, 10, 10, 0, "", {}, "Click"},
      {"G", GroupBox, "", 0, 0, 10, 10, 1, "", {}, ""},
      {"B", RadioButton, "G", 0, 0, 10, 10, 0, "", {}, ""},
  };
  // Two controls bind "Click", yet the form lists it once. A and G take places 0 and 1 on the
  // form, and B starts at 0 inside G.
  const std::string_view handlers[] = {"Click"};
  EXPECT_NO_THROW(CheckLayout({"F", "", 100, 100, 12, controls}, handlers));
}

}  // namespace

namespace {

// The comparisons are strict, so controls that merely touch do not overlap: one from 0 to 10 and
// one starting at 10 are apart.
bool Overlap(const TLayoutBounds& a, const TLayoutBounds& b) {
  return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
         b.Top < a.Top + a.Height;
}

TLayoutBounds At96(const TControlEntry& c) { return {c.Left, c.Top, c.Width, c.Height}; }

TEST(ScaledLayout, KeepsTheLayoutAt96AndNothingThatWasApartOverlapsAtAnyScale) {
  for (const TFormLayout* layout : {&ConfigFormLayout(), &DualListDlgLayout(), &VersionFormLayout()}) {
    for (const int dpi : {96, 120, 144, 168, 192, 240, 288}) {
      SCOPED_TRACE(std::string(layout->Name) + " at " + std::to_string(dpi));
      const auto& controls = layout->Controls;
      for (std::size_t i = 0; i < controls.size(); ++i) {
        const TLayoutBounds scaled = ScaledBounds(controls[i], dpi);
        if (dpi == 96) {
          EXPECT_EQ(scaled, At96(controls[i])) << controls[i].Name;
        }
        // Each size is its 96-DPI size times the scale, give or take the rounding of two edges.
        EXPECT_NEAR(scaled.Width, controls[i].Width * dpi / 96.0, 1.0) << controls[i].Name;
        EXPECT_NEAR(scaled.Height, controls[i].Height * dpi / 96.0, 1.0) << controls[i].Name;
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
          // Only controls with the same parent are compared, and pairs that already overlap at 96
          // DPI are left out, since scaling need not part them.
          if (controls[i].Parent != controls[j].Parent || Overlap(At96(controls[i]), At96(controls[j]))) continue;
          EXPECT_FALSE(Overlap(scaled, ScaledBounds(controls[j], dpi)))
              << controls[i].Name << " and " << controls[j].Name;
        }
      }
    }
  }
}

TEST(ScaledLayout, EdgesNotSizesAreRounded) {
  // Two controls that touch at 96 DPI: scaling their sizes apart would overlap them by a pixel at 150 %.
  TControlEntry left;
  left.Left = 1;
  left.Width = 3;
  left.Height = 3;
  // The copy starts at 4, exactly where the left control ends (1 + 3).
  TControlEntry right = left;
  right.Left = 4;
  // Scaled by itself, the width 3 would become 4.5, rounded to 5, and end at 7, past the
  // neighbour's edge at 6. Taking the rounded edges gives 6 - 2 = 4.
  const TLayoutBounds a = ScaledBounds(left, 144);
  const TLayoutBounds b = ScaledBounds(right, 144);
  EXPECT_EQ(a.Left + a.Width, b.Left);
  EXPECT_EQ((TLayoutBounds{2, 0, 4, 5}), a);  // 1.5 -> 2, 6 -> 6, 4.5 -> 5
  const struct {
    // Halves round away from zero on both sides: 4.5 becomes 5, -4.5 becomes -5, and 676.5 becomes
    // 677.
    int Value, Dpi, Expected;
  } cases[] = {{12, 144, 18}, {12, 192, 24}, {1, 144, 2}, {3, 144, 5}, {-3, 144, -5}, {451, 144, 677}, {7, 96, 7}};
  for (const auto& c : cases) EXPECT_EQ(ScaleToDpi(c.Value, c.Dpi), c.Expected) << c.Value << " at " << c.Dpi;
}

}  // namespace
