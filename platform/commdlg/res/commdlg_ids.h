// Ids of the common dialogs and their controls, shared by commdlg.rc and the code.
#pragma once

#define IDD_CHOOSEFONT          1

#define IDC_FONT_FACE_LABEL     1088
#define IDC_FONT_STYLE_LABEL    1089
#define IDC_FONT_SIZE_LABEL     1090
#define IDC_FONT_SAMPLE_GROUP   1073
#define IDC_FONT_SAMPLE         1092
#define IDC_FONT_FACE           1136
#define IDC_FONT_STYLE          1137
#define IDC_FONT_SIZE           1138
