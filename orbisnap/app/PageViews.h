// The flat image views of the wizard's pages (the progress page's preview and sample photograph,
// the review page's panorama), made in one place so that every page gets the same kind of view.
#pragma once

class CstimImage2DView;

// A new view, not yet created; the page that creates it owns it as a child. A passive view keeps
// its picture where its page puts it: the wizard's pan tool does not move it.
CstimImage2DView* NewFlatView(bool interactive);
