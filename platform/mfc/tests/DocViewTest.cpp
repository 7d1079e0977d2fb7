// Documents, views and templates: what a single-document program is made of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MfcTestSupport.h"
#include "mfc/CDocTemplate.h"
#include "mfc/CDocument.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CSingleDocTemplate.h"
#include "mfc/CView.h"
#include "win/testing/Driver.h"

namespace {

// Exercises a single-document program from start to end. An application with one template opens a
// document in a frame with a view, and the test then sends commands to the frame, updates the
// views, opens "new" again and closes the frame. Four command targets share g_heard: a handler
// that runs appends its target's name, so the list tells both who answered and how many did. The
// steps build on one another, because the same frame, document and first view live through the
// whole test.
constexpr UINT kViewOnly = 32001;
constexpr UINT kDocumentOnly = 32002;
constexpr UINT kFrameOnly = 32003;
constexpr UINT kApplicationOnly = 32004;
// Three message maps hold this id, the document's as well as the view's and the frame's, so the
// view has to win over both of the others.
constexpr UINT kViewAndFrame = 32005;
constexpr UINT kNobody = 32006;

std::vector<std::string> g_heard;

class RoutedDocument : public CDocument {
    // The template is handed runtime classes, not objects, and creates the objects itself. That
    // needs this macro pair and a constructor without arguments.
    DECLARE_DYNCREATE(RoutedDocument)
public:
    int updates = 0;

protected:
    afx_msg void OnDocument() { g_heard.push_back("document"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RoutedDocument, CDocument)
BEGIN_MESSAGE_MAP(RoutedDocument, CDocument)
    ON_COMMAND(kDocumentOnly, OnDocument)
    ON_COMMAND(kViewAndFrame, OnDocument)
END_MESSAGE_MAP()

class RoutedView : public CView {
    DECLARE_DYNCREATE(RoutedView)
public:
    int initialUpdates = 0;
    int updates = 0;
    void OnInitialUpdate() override
    {
        ++initialUpdates;
        // The base class goes on to call OnUpdate without a sender, so updates already stands at 1
        // before the document sends any update.
        CView::OnInitialUpdate();
    }
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override
    {
        ++updates;
        CView::OnUpdate(sender, hint, object);
    }

protected:
    afx_msg void OnView() { g_heard.push_back("view"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RoutedView, CView)
BEGIN_MESSAGE_MAP(RoutedView, CView)
    ON_COMMAND(kViewOnly, OnView)
    ON_COMMAND(kViewAndFrame, OnView)
END_MESSAGE_MAP()

class RoutedFrame : public CFrameWnd {
    DECLARE_DYNCREATE(RoutedFrame)
protected:
    afx_msg void OnFrame() { g_heard.push_back("frame"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RoutedFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(RoutedFrame, CFrameWnd)
    ON_COMMAND(kFrameOnly, OnFrame)
    ON_COMMAND(kViewAndFrame, OnFrame)
END_MESSAGE_MAP()

class RoutedApp : public mfctest::TestApp {
protected:
    afx_msg void OnApplication() { g_heard.push_back("application"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RoutedApp, mfctest::TestApp)
    ON_COMMAND(kApplicationOnly, OnApplication)
END_MESSAGE_MAP()

TEST(CSingleDocTemplate, OpensADocumentInAFrameWithItsViewAndRoutesCommands)
{
    win::testing::Driver driver;
    RoutedApp app;
    // AddDocTemplate hands the template to the application, which is why nothing here deletes it.
    app.AddDocTemplate(new CSingleDocTemplate(0, RUNTIME_CLASS(RoutedDocument), RUNTIME_CLASS(RoutedFrame),
                                              RUNTIME_CLASS(RoutedView)));
    POSITION position = app.GetFirstDocTemplatePosition();
    ASSERT_NE(position, nullptr);
    // GetNextDocTemplate moves position on as it returns an entry; a null position afterwards
    // means that this was the last one.
    CDocTemplate* docTemplate = app.GetNextDocTemplate(position);
    EXPECT_EQ(position, nullptr) << "one template";
    app.OnFileNew();

    POSITION docs = docTemplate->GetFirstDocPosition();
    ASSERT_NE(docs, nullptr);
    // The cast fails unless the template really created the derived class named by the runtime
    // class, not a plain CDocument.
    auto* document = dynamic_cast<RoutedDocument*>(docTemplate->GetNextDoc(docs));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(docs, nullptr);
    EXPECT_EQ(document->GetDocTemplate(), docTemplate);
    auto* frame = dynamic_cast<RoutedFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr) << "the first frame becomes the main window";
    auto* view = dynamic_cast<RoutedView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument(), document);
    EXPECT_EQ(frame->GetActiveDocument(), document);
    EXPECT_EQ(view->GetParentFrame(), frame);
    EXPECT_EQ(view->initialUpdates, 1);
    EXPECT_TRUE(frame->IsWindowVisible());
    CString title;
    frame->GetWindowText(title);
    EXPECT_STREQ(title, " - Untitled") << "the frame's (empty) title and the document's";
    CRect client, pane;
    frame->GetClientRect(&client);
    view->GetWindowRect(&pane);
    EXPECT_EQ(pane.Width(), client.Width()) << "the view fills the frame";

    struct Case {
        UINT command;
        const char* heard;
    };
    const Case cases[] = {
        {kViewOnly, "view"},
        {kDocumentOnly, "document"},
        {kFrameOnly, "frame"},
        {kApplicationOnly, "application"},
        {kViewAndFrame, "view"},  // the view asks first
        {kNobody, ""},
    };
    for (const Case& c : cases) {
        g_heard.clear();
        // Sent, not posted: the handler has run by the time the call returns, so g_heard can be
        // read at once.
        frame->SendMessage(WM_COMMAND, c.command);
        // An empty list reads as "", so the kNobody row passes only if no target spoke.
        EXPECT_EQ(g_heard.empty() ? std::string() : g_heard.front(), c.heard) << c.command;
        EXPECT_LE(g_heard.size(), 1u) << "one target handles a command";
    }

    // A second view of the same document hears updates the first one sends.
    auto* second = new RoutedView;
    CCreateContext context;
    context.m_pCurrentDoc = document;
    // The context's m_pCurrentDoc attaches the view to the document as its window is created.
    // Without it UpdateAllViews would not reach this view.
    ASSERT_TRUE(second->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), frame, 5, &context));
    // The view passed as sender is skipped: second goes from 0 to 1, while view stays at the 1 of
    // its initial update.
    document->UpdateAllViews(view);
    EXPECT_EQ(second->updates, 1);
    EXPECT_EQ(view->updates, 1) << "only its first update";

    // Opening "new" again keeps the document and the frame of a single-document program.
    document->SetModifiedFlag();
    // A null path asks for a new, unnamed document. The template answers with the object it
    // already holds, so the pointers must be equal.
    EXPECT_EQ(docTemplate->OpenDocumentFile(nullptr), document);
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(app.m_pMainWnd, frame);

    // Closing the frame closes the document with it.
    second->DestroyWindow();
    // Frames and views delete themselves with their windows, so frame, view and document must not
    // be used after this. The checks below read only the application, the template and the message
    // queue.
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(docTemplate->GetFirstDocPosition(), nullptr);
    MSG quit{};
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the main window's end ends the program";
}

}  // namespace
