#pragma once

// The engine's side of the window: the drawable size (frame size), the size
// the game is designed for (design resolution) and the policy mapping one
// onto the other. Every viewport and scissor call of the engine goes through
// it, and it turns the window shell's pointer reports into touches in design
// points for its touch delegate. Main thread only.
#include "engine/base/SGGeometry.h"
#include "engine/scene/SGDirectorBackend.h"

namespace sg {

class EGLTouchDelegate;
class SGSet;

enum ResolutionPolicy {
    // Each axis scaled by itself: the picture may be stretched.
    kResolutionExactFit,
    // Both by the larger scale: part of the design area lies outside.
    kResolutionNoBorder,
    // Both by the smaller scale: bars may remain.
    kResolutionShowAll,
    // Both by the height's scale; the design width follows the frame.
    kResolutionFixedHeight,
    // Both by the width's scale; the design height follows the frame.
    kResolutionFixedWidth,
    kResolutionUnKnown,
};

// The director draws through it: it is the director's backend.
class SGEGLViewProtocol : public SGDirectorBackend
{
public:
    SGEGLViewProtocol();
    ~SGEGLViewProtocol() override;

    // end, isOpenGLReady and swapBuffers come from the director's backend.
    virtual void setIMEKeyboardState(bool open) = 0;

    virtual const SGSize& getFrameSize() const;
    // Sets the frame and the design resolution to the size; scales and
    // viewport stay until the next setDesignResolutionSize.
    virtual void setFrameSize(float width, float height);
    SGSize getVisibleSize() override;
    SGPoint getVisibleOrigin() override;
    // A zero width or height changes nothing.
    virtual void setDesignResolutionSize(float width, float height,
                                         ResolutionPolicy resolutionPolicy);
    SGSize getDesignResolutionSize() override;
    void setTouchDelegate(EGLTouchDelegate* delegate) override;

    // Design points in, window pixels to GL.
    void setViewPortInPoints(float x, float y, float w, float h) override;
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    // The GL scissor box back in design points.
    virtual SGRect getScissorRect();

    // A null or empty name is ignored; a longer one is cut to 49 characters.
    virtual void setViewName(const char* viewname);
    const char* getViewName();

    // Window points with y from the top edge. At most five touches are
    // followed at once; a touch keeps its slot number as its id.
    virtual void handleTouchesBegin(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, int ids[], float xs[], float ys[]);

    const SGRect& getViewPortRect() const { return m_obViewPortRect; }
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    ResolutionPolicy getResolutionPolicy() const { return m_eResolutionPolicy; }

protected:
    // A design-point rectangle in window pixels (x, y, width, height),
    // each value scaled by the zoom factor and truncated.
    void windowRectInPoints(float x, float y, float w, float h, float zoom, int rect[4]) const;
    // A window position as a touch position: design points, y down.
    SGPoint touchPoint(float x, float y) const;
    void getSetOfTouchesEndOrCancel(SGSet& set, int num, int ids[], float xs[], float ys[]);

    EGLTouchDelegate* m_pDelegate = nullptr;
    SGSize m_obScreenSize;
    SGSize m_obDesignResolutionSize;
    SGRect m_obViewPortRect;
    char m_szViewName[50] = {};
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    ResolutionPolicy m_eResolutionPolicy = kResolutionUnKnown;
};

} // namespace sg
