// Registration of the standard control classes, one function per control file.
#pragma once

namespace platform::user::controls {

void RegisterButtonClass();     // "BUTTON"
void RegisterStaticClass();     // "STATIC"
void RegisterScrollBarClass();  // "SCROLLBAR"
void RegisterListBoxClass();    // "LISTBOX"
void RegisterComboBoxClass();   // "COMBOBOX" and its drop-down list ("ComboLBox")
void RegisterEditClass();       // "EDIT"

}  // namespace platform::user::controls
