// The operations of the control families that the control-type table names, and the two
// window procedures it installs on control windows.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

// The labels, buttons, check boxes and radio buttons
void RefreshFormattedText(DriverContext *ctx, Page *page, Control *control);
LONG_PTR AttachButtonLabel(DriverContext *ctx, Page *page, Control *control);
LONG_PTR AttachTwoPartCaption(DriverContext *ctx, Page *page, Control *control);
INT OnButtonClicked(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam);
INT DrawButton(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam);
INT ToggleControlValue(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam);
void RefreshCheckBox(DriverContext *ctx, Page *page, Control *control);
INT OnCheckBoxClicked(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam);
INT SelectRadioValue(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam);
void RefreshRadioButton(DriverContext *ctx, Page *page, Control *control);
INT OnRadioButtonClicked(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam);

// The graphic values and option pictures
INT StepToNextAllowedValue(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam);
void InvalidateGraphic(DriverContext *ctx, Page *page, Control *control);
void RefreshOptionPicture(DriverContext *ctx, Page *page, Control *control);

// The lists and drop-down lists
LONG_PTR FillListBox(DriverContext *ctx, Page *page, Control *control);
void RefreshListSelection(DriverContext *ctx, Page *page, Control *control);
INT OnListSelChange(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam);
LONG_PTR FillComboBox(DriverContext *ctx, Page *page, Control *control);
void RefreshComboSelection(DriverContext *ctx, Page *page, Control *control);
INT OnComboSelChange(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam);
LONG_PTR FillOwnerDrawnList(DriverContext *ctx, Page *page, Control *control);
INT DrawListItem(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam);
void RefreshOwnerDrawnCombo(DriverContext *ctx, Page *page, Control *control);
INT DrawComboItem(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam);
INT OnCheckListMessage(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam);
LONG_PTR FillPresetList(DriverContext *ctx, Page *page, Control *control);
INT OnPresetListSelChange(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam);
INT DrawPresetListItem(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam);
// The preset row's name (kind 1) or comment (kind 2): the row's text (a slot key) with "Name" or
// "Comment" appended, read from the printer's section of the per-user store; at most
// capacity (up to 1025) characters, empty when absent.
void ReadPresetListItemText(DriverContext *ctx, const Control *list, INT row, DWORD kind, LPWSTR buffer,
                            DWORD capacity);

// The text and numeric edits
LONG_PTR AttachTextEdit(DriverContext *ctx, Page *page, Control *control);
void RefreshTextEdit(DriverContext *ctx, Page *page, Control *control);
INT OnTextEditCommand(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam);
LONG_PTR AttachNumericEdit(DriverContext *ctx, Page *page, Control *control);
void RefreshNumericEdit(DriverContext *ctx, Page *page, Control *control);
INT OnNumericEditCommand(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam);
INT OnNumericEditMessage(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam);

// The scroll bars, slider bars and trackbars
LONG_PTR AttachVerticalScroll(DriverContext *ctx, Page *page, Control *control);
void RefreshVerticalScroll(DriverContext *ctx, Page *page, Control *control);
INT OnVerticalScroll(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam);
LONG_PTR AttachHorizontalScroll(DriverContext *ctx, Page *page, Control *control);
void RefreshHorizontalScroll(DriverContext *ctx, Page *page, Control *control);
// For WM_LBUTTONDOWN on a slider bar wParam points at the holder of the pressed-button overlay,
// which the caller destroys once the bar has tracked the press.
INT OnHorizontalScroll(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam);
void RefreshSliderBar(DriverContext *ctx, Page *page, Control *control);
LONG_PTR AttachTrackbar(DriverContext *ctx, Page *page, Control *control);
void RefreshTrackbar(DriverContext *ctx, Page *page, Control *control);
INT OnTrackbarScroll(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam);

// The tab control and the tree of pages
LONG_PTR FillTabControl(DriverContext *ctx, Page *page, Control *control);
INT OnTabSelChange(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam);
// Hides the dialog items of every tab group but `index`, then shows that group's items.
void ShowTabGroup(Page *page, Control *control, LRESULT index);
LONG_PTR FillPagesTree(DriverContext *ctx, Page *page, Control *control);
INT OnPagesTreeMessage(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam);

// The window procedures installed by AttachControl (the window's user data is its Control).
LRESULT CALLBACK ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The painter of a graphic value's composed pictures: into the control's own window (no DC),
// or into a caller's DC and rectangle.
void PaintGraphicValue(DriverContext *ctx, Page *page, Control *control, HDC hdc, const RECT *rect);
// One step of every target of a spin button (1).
INT StepSpinTargets(DriverContext *ctx, Page *page, Control *control);
// The slider bar drawn into the work area's paint DC, plain or mirrored.
void PaintScrollBarNormal(DriverContext *ctx, Page *page, Control *control);
void PaintScrollBarMirrored(DriverContext *ctx, Page *page, Control *control);
