// Progress with cancel, as the stitching engine sees it. Every computation role holds it as a
// virtual base, so a class that combines several roles reports to one implementation.
#pragma once

class CtvComputationProgress_Itf {
public:
    // False once the user has asked to cancel. Each call until then lets the progress display
    // update itself and notice a Cancel.
    virtual bool Continue() = 0;
    // Adds amount units of work done to the current phase.
    virtual void Advance(int amount) = 0;
    // Starts the phase of this index (counted from 1), the next step of the job.
    virtual void BeginPhase(int step) = 0;
    virtual void EndPhase() = 0;

protected:
    // Implemented by the object that owns the computation; never deleted through the interface.
    ~CtvComputationProgress_Itf() = default;
};
