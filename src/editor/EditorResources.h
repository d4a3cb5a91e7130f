// The card editor's resources: the floating dialog, its three menus and the hints.
#pragma once

// Registers FLOATING_DIALOG, EDIT_EDIT_MENU, EDIT_CARDS_MENU, CONTROL_MENU and the
// hint strings. Called by RegisterProgramResources.
void RegisterEditorResources();
