// The shell's dialog resources as data: every template with its controls, ids, texts,
// rectangles (dialog units) and styles. Both user-interface backends build from these.
#pragma once
#include "platform/dialog_template.h"

// Template numbers.
constexpr int kMainDialogTemplate = 220;
constexpr int kMenuDialogTemplate = 222;
constexpr int kCommProgressTemplate = 339;
constexpr int kHostDialogTemplate = 375;
constexpr int kFileProgressTemplate = 377;
constexpr int kFileKindTemplate = 378;
constexpr int kPasswordTemplate = 388;
constexpr int kErrorMessageTemplate = 389;

// Icon resources: the program's icon and the error picture of the message dialog.
constexpr int kProgramIcon = 128;
constexpr int kErrorIcon = 390;

// Main dialog (220).
constexpr int kIdReadButton = 1134;
constexpr int kIdWriteButton = 1135;
constexpr int kIdEditButton = 1010;
constexpr int kIdExitButton = 1133;
constexpr int kIdVersionText = 2503;
constexpr int kIdUnitVersionText = 2504;
constexpr int kIdDupAllowedRadio = 2564;
constexpr int kIdDupRefusedRadio = 2565;

// Menu dialog (222).
constexpr int kIdFileLoadButton = 1294;
constexpr int kIdFileSaveButton = 1295;
constexpr int kIdDetailedButton = 1077;
// The editor's address, for a user whose browser did not open by itself.
constexpr int kIdEditorAddressText = 1296;

// Progress dialogs (339, 377).
constexpr int kIdProgressBar = 2164;
constexpr int kIdModeText = 1006;
constexpr int kIdPercentValue = 1009;
constexpr int kIdPercentSign = 2557;

// Host dialog (375).
constexpr int kIdHostEdit = 2550;
constexpr int kIdPortEdit = 2548;
constexpr int kIdHostAddress = 2547;
constexpr int kHostTextLimit = 64;
constexpr int kPortTextLimit = 5;

// Password dialog (388) and message dialog (389).
constexpr int kIdPasswordEdit = 2568;
constexpr int kPasswordDigits = 4;
constexpr int kIdMessageText = 2568;

// File-kind dialog (378).
constexpr int kIdCommonBookButton = 2554;
constexpr int kIdMyBookButton = 2555;

const platform::DialogTemplate& MainDialogTemplate();
const platform::DialogTemplate& MenuDialogTemplate();
const platform::DialogTemplate& CommProgressTemplate();
const platform::DialogTemplate& HostDialogTemplate();
const platform::DialogTemplate& FileProgressTemplate();
const platform::DialogTemplate& FileKindTemplate();
const platform::DialogTemplate& PasswordTemplate();
const platform::DialogTemplate& ErrorMessageTemplate();
