// Stand-ins for the control families' operations until each family is built: each does
// nothing and answers 0.
#include "controls/control_families.h"

// Not built yet: the issue that builds the labels, buttons, check boxes and radio buttons supplies it.
INT DrawButton(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM) {
  return 0;
}

// Not built yet: the issue that builds the text and numeric edits supplies it.
LONG_PTR AttachTextEdit(DriverContext *, Page *, Control *) {
  return 0;
}

// Not built yet: the issue that builds the text and numeric edits supplies it.
void RefreshTextEdit(DriverContext *, Page *, Control *) {
}

// Not built yet: the issue that builds the text and numeric edits supplies it.
INT OnTextEditCommand(DriverContext *, Page *, Control *, WPARAM, LPARAM) {
  return 0;
}

// Not built yet: the issue that builds the text and numeric edits supplies it.
LONG_PTR AttachNumericEdit(DriverContext *, Page *, Control *) {
  return 0;
}

// Not built yet: the issue that builds the text and numeric edits supplies it.
void RefreshNumericEdit(DriverContext *, Page *, Control *) {
}

// Not built yet: the issue that builds the text and numeric edits supplies it.
INT OnNumericEditCommand(DriverContext *, Page *, Control *, WPARAM, LPARAM) {
  return 0;
}

// Not built yet: the issue that builds the text and numeric edits supplies it.
INT OnNumericEditMessage(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM) {
  return 0;
}

// Not built yet: the issue that builds the scroll bars, slider bars and trackbars supplies it.
LONG_PTR AttachVerticalScroll(DriverContext *, Page *, Control *) {
  return 0;
}

// Not built yet: the issue that builds the scroll bars, slider bars and trackbars supplies it.
void RefreshVerticalScroll(DriverContext *, Page *, Control *) {
}

// Not built yet: the issue that builds the scroll bars, slider bars and trackbars supplies it.
INT OnVerticalScroll(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM) {
  return 0;
}

// Not built yet: the issue that builds the scroll bars, slider bars and trackbars supplies it.
LONG_PTR AttachHorizontalScroll(DriverContext *, Page *, Control *) {
  return 0;
}

// Not built yet: the issue that builds the scroll bars, slider bars and trackbars supplies it.
void RefreshHorizontalScroll(DriverContext *, Page *, Control *) {
}

// Not built yet: the issue that builds the scroll bars, slider bars and trackbars supplies it.
INT OnHorizontalScroll(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM) {
  return 0;
}

// Not built yet: the issue that builds the scroll bars, slider bars and trackbars supplies it.
void RefreshSliderBar(DriverContext *, Page *, Control *) {
}

// Not built yet: the issue that builds the scroll bars, slider bars and trackbars supplies it.
LONG_PTR AttachTrackbar(DriverContext *, Page *, Control *) {
  return 0;
}

// Not built yet: the issue that builds the scroll bars, slider bars and trackbars supplies it.
void RefreshTrackbar(DriverContext *, Page *, Control *) {
}

// Not built yet: the issue that builds the scroll bars, slider bars and trackbars supplies it.
INT OnTrackbarScroll(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM) {
  return 0;
}

// Not built yet: the issue that builds the scroll bars, slider bars and trackbars supplies it.
void PaintScrollBarNormal(DriverContext *, Page *, Control *) {}

// Not built yet: the issue that builds the scroll bars, slider bars and trackbars supplies it.
void PaintScrollBarMirrored(DriverContext *, Page *, Control *) {}
