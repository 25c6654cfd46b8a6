// Every hook structure of the toolkit layer is registered, so that adt::HookRegistry resets
// it and the tests' HookGuard restores it.
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "adt/adt_hooks.h"
#include "fltk/fltk_sdl2_gl.h"
#include "gui_decor.h"
#include "gui_drop_files.h"
#include "gui_group.h"
#include "gui_image.h"
#include "gui_image_tools.h"
#include "gui_render_hooks.h"
#include "gui_system.h"
#include "gui_text.h"
#include "gui_utils.h"
#include "gui_widget_services.h"
#include "nfd/nfd.h"
#include "sdl_seams.h"
#include "style_generic.h"
#include "support/HookGuard.h"

namespace {

struct Structure {
  const char* name;
  std::function<void()> scribble;
  std::function<void()> reset;
  std::function<bool()> scribbled;
};

template <class T>
Structure entry(const char* name, T& (*get)()) {
  return {name, [get] { std::memset(static_cast<void*>(&get()), 0xA5, sizeof(T)); },
          [get] { adt::HookRegistry::Reset(get()); },
          [get] {
            T pattern;
            std::memset(static_cast<void*>(&pattern), 0xA5, sizeof(T));
            return std::memcmp(&pattern, &get(), sizeof(T)) == 0;
          }};
}

decltype(gui::drawRoundBoxCornerHook)& cornerHook() { return gui::drawRoundBoxCornerHook; }

}  // namespace

TEST(HookStructures, EachGoesBackToItsDefaultOnReset) {
  const std::vector<Structure> all = {
      entry("GuiHooks", gui::hooks),
      entry("DisplaySeam", gui::displaySeam),
      entry("KeyboardSeam", gui::keyboardSeam),
      entry("PointerSeam", gui::pointerSeam),
      entry("FontHooks", gui::fontHooks),
      entry("decor::Hooks", gui::decor::hooks),
      entry("FormControlHooks", gui::formControlHooks),
      entry("ImageWidgetHooks", gui::imageWidgetHooks),
      entry("ImageToolHooks", gui::imageToolHooks),
      entry("AgentIconHooks", gui::agentIconHooks),
      entry("ServerHooks", gui::serverHooks),
      entry("IconCollectionHooks", gui::iconCollection),
      entry("RasterFontHooks", gui::rasterFontHooks),
      entry("TextCacheHooks", gui::textCacheHooks),
      entry("WaitLogHooks", gui::waitLogHooks),
      entry("NfdHooks", gui::nfdHooks),
      entry("drawRoundBoxCornerHook", cornerHook),
      entry("DropHooks", gui::dropHooks),
      entry("WidgetServices", gui::widgetServices),
      entry("GlApi", glApi),
  };
  velt::test::HookGuard guard;
  for (const Structure& s : all) {
    s.scribble();
    ASSERT_TRUE(s.scribbled()) << s.name;
    s.reset();
    EXPECT_FALSE(s.scribbled()) << s.name << " is not registered";
  }
}

TEST(HookStructures, GuardRestoresWhatATestInstalled) {
  auto saved = gui::hooks();
  {
    velt::test::HookGuard guard;
    gui::hooks().batchMode = [] { return true; };
    gui::serverHooks().loggedIn = [] { return true; };
  }
  EXPECT_EQ(gui::hooks().batchMode, saved.batchMode);
  EXPECT_FALSE(gui::serverHooks().loggedIn == nullptr);
}
