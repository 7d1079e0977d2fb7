// The single-document application: one document type around one kernel and its tool controller,
// shown in one kind of main frame and view. The program's application object derives from it and
// names its own types.
#pragma once

#include "CtqApplication.h"

template <class App, class Doc, class Kernel, class ToolController, class MainFrame, class View>
class CtvAppSDI : public CtqApplication {
public:
    using ApplicationType = App;
    using DocumentType = Doc;
    using KernelType = Kernel;
    using ToolControllerType = ToolController;
    using MainFrameType = MainFrame;
    using ViewType = View;

    explicit CtvAppSDI(LPCSTR appName = nullptr) : CtqApplication(appName) {}
};
