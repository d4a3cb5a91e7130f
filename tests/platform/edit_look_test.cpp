// What an edit looks like: a centred, word-wrapped multi-line edit with a selection,
// and the caret. With MIRABEL_SCREENSHOT_DIR set the screen is written there too.
#include "edit_test_fixture.h"

namespace edittest {
namespace {

class EditLook : public EditTest {};

TEST_F(EditLook, ACentredMultiLineEditWithASelection) {
  HWND e = Make(ES_MULTILINE | ES_CENTER | ES_NOHIDESEL | ES_WANTRETURN | WS_BORDER,
                "Happy birthday to you, my dear friend!\r\nMany happy returns.", 20, 20, 220, 100);
  SetFocus(e);
  SetSel(e, 6, 14);
  Pump();
  SaveScreen("edit_centred.png");
  EXPECT_GT(SendMessage(e, EM_GETLINECOUNT, 0, 0), 2);
}

}  // namespace
}  // namespace edittest
