// Everything the program may call of the platform.
#pragma once

#include <win16/types.h>
#include <win16/kernel.h>
#include <win16/gdi.h>
#include <win16/user.h>
#include <win16/mmsystem.h>
#include <win16/controls.h>
#include <win16/dialogs.h>
#include <win16/resources.h>
#include <win16/menus.h>
#include <win16/clipboard.h>
#include <win16/commdlg.h>
