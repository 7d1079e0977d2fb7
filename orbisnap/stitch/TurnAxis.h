// How far a chain of rotations turns about the one axis they share. Shots taken round a row turn
// about one axis, each step by its own angle and either way: a row that comes back on itself turns
// out and back again, by no turn at all, although its steps' angles add up as a turn's would.
#pragma once

#include <vector>

#include "numeric/CtvVect3.h"

class CtvMatrix33;

struct CstTurnAboutAxis {
    // The direction the rotations' axes share (unit; zero when they turn by nothing), along which
    // their rotation vectors lie, whichever way each turns.
    CtvVect3<double> axis{0.0, 0.0, 0.0};
    // Radians about the axis, signed: each rotation's angle, counted against the others' when it
    // turns the other way round.
    double angle = 0;
};

// The axis is the principal direction of the rotation vectors (the one that holds most of their
// squared length), its sign that of the largest rotation.
CstTurnAboutAxis MeasureTurnAboutAxis(const std::vector<CtvMatrix33>& rotations);

// The axis, in world coordinates, about which cameras (world-to-camera rotations, in the order
// they were taken) turn from each to the next, pointing the way their images' tops do on the
// whole. Zero when they turn by nothing.
CtvVect3<double> FindCamerasTurnAxis(const std::vector<CtvMatrix33>& cameras);

// The frame of the horizon that cameras (world-to-camera rotations, in the order they were taken)
// turn round: upright along their turn's axis, the horizon the plane across it, heading zero
// where the first camera looks (x right, y down, z ahead, as a camera's). The first camera's own
// upright when they turn by nothing. The rotation from world to that frame.
CtvMatrix33 FindHorizonFrame(const std::vector<CtvMatrix33>& cameras);

// The headings of cameras (world-to-camera rotations, in the order they were taken) round the
// turn they make: each optical axis's longitude in FindHorizonFrame's horizon, in radians from -pi
// to pi, zero where the first camera looks; in the cameras' order.
std::vector<double> HeadingsRoundTheTurn(const std::vector<CtvMatrix33>& cameras);

// Whether shots at these headings (radians, any order) go all round a full turn: at least three,
// and no gap between neighbouring headings as wide as a shot's field of view across (radians).
bool GoesAllRound(std::vector<double> headings, double fieldAcross);
