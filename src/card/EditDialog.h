// What elements do with the editor's floating dialog and hint buffer while they are
// the current item.
#pragma once

#include <win16/win16.h>

class CCardEditState;

// Shows the dialog's button nId and enables or disables it.
void ShowEditButton(const CCardEditState* pEditor, int nId, BOOL bEnable = TRUE);
// Makes button nId the dialog's default button.
void SetDefaultEditButton(const CCardEditState* pEditor, int nId);
// Loads string nId into the editor's hint buffer.
void LoadEditHint(CCardEditState* pEditor, UINT nId);
