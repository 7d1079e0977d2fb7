// The application's hold on the painter: constructing the application selects the Windows
// painter, destroying it destroys whatever painter is current and leaves none.
#pragma once

class ClfLookAndFeelHandler {
public:
    ClfLookAndFeelHandler();
    ClfLookAndFeelHandler(const ClfLookAndFeelHandler&) = delete;
    ClfLookAndFeelHandler& operator=(const ClfLookAndFeelHandler&) = delete;
    virtual ~ClfLookAndFeelHandler();
};
