// What a slider or scroll bar tells the look and feel each time it is drawn or laid out.
#pragma once

struct CtwSliderDrawInfo {
    unsigned char tracking = 0;
    unsigned char small = 0;  // the widget has the small style
    int thumbState = 0;  // state word of the thumb widget
    int margin = 0;  // pixels kept free at both ends of the track and on both sides across it
    int startInset = 0;
    int endInset = 0;
    int valuePosition = 0;  // pixel position of the value
    int pressPosition = 0;  // pixel position of the value at press
    int thumbLength = 0;  // along the track
    int orientation = 1;  // 1 horizontal, any other value vertical
    double minimum = 0.0;
    double maximum = 0.0;
    double pageStep = 0.0;
};
