// The framework's common-control classes: the slider.
#pragma once

#include <commctrl.h>

#include "afxwin.h"

// A trackbar: a thumb moved along a range of positions.
class CSliderCtrl : public CWnd {
public:
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    // Moves the thumb and redraws the slider.
    void SetPos(int position);
    int GetPos() const;
    void SetTicFreq(int frequency);
    // The previous page size.
    int SetPageSize(int size);
    int GetPageSize() const;
};
