/*
 * Renders frames without a window. Create sets up an EGL display, a tiny pbuffer surface and an ES
 * 3 context, then builds the Renderer and the FrameCapture inside that context. RenderFrame makes
 * the context current again and captures at the size asked, and WritePng saves the result. The
 * destructor takes things down in reverse, GL objects before the context that holds them.
 */
#include "render/OffscreenRenderer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace render {

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(std::string& error,
                                                             const RendererConfig& config) {
    // An extension function has to be looked up at run time; a null result leaves `display` at
    // EGL_NO_DISPLAY, which ends in the first error below.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = EGL_NO_DISPLAY;
    if (getPlatformDisplay)
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        error = "no surfaceless EGL display (Mesa's EGL_PLATFORM_SURFACELESS_MESA)";
        return nullptr;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        error = "the EGL display does not initialise";
        return nullptr;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES3_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_DEPTH_SIZE,
                                    24,
                                    EGL_NONE};
    EGLConfig eglConfig = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed and still match nothing, so the count is tested as well.
    if (!eglChooseConfig(display, configAttribs, &eglConfig, 1, &count) || count == 0) {
        eglTerminate(display);
        error = "EGL offers no OpenGL ES 3 pbuffer configuration";
        return nullptr;
    }
    // The surface is there to make the context current; a frame's size comes from RenderFrame, not
    // from these 16 x 16 pixels.
    const EGLint pbufferAttribs[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, eglConfig, pbufferAttribs);
    // eglCreateContext makes a context for the API bound at that moment, so this has to come
    // first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                     EGL_NONE};
    EGLContext context = eglCreateContext(display, eglConfig, EGL_NO_CONTEXT, contextAttribs);
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, surface, surface, context)) {
        // Either object may exist although the other failed, so each is tested before it is
        // destroyed.
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        eglTerminate(display);
        error = "cannot make an OpenGL ES 3 context with EGL";
        return nullptr;
    }
    std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer());
    r->display_ = display;
    r->surface_ = surface;
    r->context_ = context;
    r->renderer_ = std::make_unique<Renderer>(config);
    r->capture_ = std::make_unique<FrameCapture>();
    // By now `r` owns the display, surface and context, so returning null runs the destructor,
    // which frees them.
    if (!r->renderer_->ok()) {
        error = "the renderer's shaders do not build (see the log)";
        return nullptr;
    }
    return r;
}

OffscreenRenderer::~OffscreenRenderer() {
    if (!display_) return;
    // Another context may have become current since, and GL deletes act on whichever one is.
    MakeCurrent();
    // GL objects go while their context is still current.
    capture_.reset();
    renderer_.reset();
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    eglDestroySurface(display_, surface_);
    eglTerminate(display_);
}

void OffscreenRenderer::MakeCurrent() {
    eglMakeCurrent(display_, surface_, surface_, context_);
}

Pixels OffscreenRenderer::RenderFrame(int width, int height) {
    MakeCurrent();
    return capture_->Capture(*renderer_, width, height);
}

bool OffscreenRenderer::WritePng(const std::string& path, int width, int height,
                                 std::string& error) {
    Pixels p = RenderFrame(width, height);
    // An empty buffer counts as a failed render: the error names the size and no file is written.
    if (p.rgba.empty()) {
        error =
            "cannot render a " + std::to_string(width) + "x" + std::to_string(height) + " frame";
        return false;
    }
    // Qualified because this member hides the free function of the same name.
    return render::WritePng(path, p, error);
}

}  // namespace render
