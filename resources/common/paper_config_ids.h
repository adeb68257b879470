// Numbers of the Paper Config dialog's resources, shared by its template and
// the dialog's code.
#pragma once

#define IDD_PAPER_CONFIG 133

#ifndef IDOK
#define IDOK 1
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif

// Controls of template 133. The second row (colour density) can be hidden as
// a whole; the first row's end labels have no numbers.
#define IDC_RESET_TO_DEFAULTS 1031
#define IDC_BLACK_SLIDER 1034
#define IDC_BLACK_DENSITY 1036
#define IDC_BLACK_LABEL 1047
#define IDC_COLOR_SLIDER 1045
#define IDC_COLOR_DENSITY 1046
#define IDC_COLOR_LABEL 1048
#define IDC_COLOR_MINIMUM_TEXT 1049
#define IDC_COLOR_MAXIMUM_TEXT 1050
#define IDC_COLOR_PERCENT_TEXT 1051

// The texts of the two row labels, numbered after the fields they fill.
#define IDS_DENSITY_LABEL_BLACK 1047
#define IDS_DENSITY_LABEL_COLOR 1048
