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
  std::vector<TControlEntry> Controls;
  const char* Message;  // part of the error text
};

TEST(FormLayout, FaultsAreFoundWhenTheLayoutLoads) {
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
    const TFormLayout layout{"F", "", 100, 100, 12, false, c.Controls};
    try {
      CheckLayout(layout, {});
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
    CheckLayout({"F", "", 100, 100, 12, false, controls}, handlers);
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
  const std::string_view handlers[] = {"Click"};
  EXPECT_NO_THROW(CheckLayout({"F", "", 100, 100, 12, false, controls}, handlers));
}

}  // namespace
