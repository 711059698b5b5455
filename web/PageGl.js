// SDL's GL renderer asks whether the frame buffer is complete each time it starts drawing into
// a texture, and the game does so every frame (it draws into its frame texture, then copies that
// to the screen). A browser answers only once its GPU process has carried out everything sent
// before, so each question stalls the frame. A frame buffer found complete with a texture as its
// colour stays complete while that texture stays attached and no texture or other attachment is
// made again, so the answer is kept for that pair; any call that could change it forgets them all.
mergeInto(LibraryManager.library, {
  $ballastFramebuffers: { complete: null },

  emscripten_glCheckFramebufferStatus__deps: ['$ballastFramebuffers'],
  emscripten_glCheckFramebufferStatus: function (target) {
    // Both read the context's own record of what is bound and attached: no wait for the GPU.
    var framebuffer = GLctx.getParameter(0x8CA6 /* FRAMEBUFFER_BINDING */);
    var colour = framebuffer &&
      GLctx.getFramebufferAttachmentParameter(target, 0x8CE0 /* COLOR_ATTACHMENT0 */, 0x8CD1 /* OBJECT_NAME */);
    var kept = ballastFramebuffers.complete || (ballastFramebuffers.complete = new WeakMap());
    if (colour && kept.get(framebuffer) === colour) return 0x8CD5; // FRAMEBUFFER_COMPLETE
    var status = GLctx.checkFramebufferStatus(target);
    if (framebuffer) {
      if (status === 0x8CD5 && colour instanceof WebGLTexture) kept.set(framebuffer, colour);
      else kept.delete(framebuffer);
    }
    return status;
  },

  emscripten_glFramebufferTexture2D__deps: ['$ballastFramebuffers', 'glFramebufferTexture2D'],
  emscripten_glFramebufferTexture2D: function (target, attachment, textarget, texture, level) {
    // The colour attachment is checked on every question; any other one forgets the answers.
    if (attachment !== 0x8CE0 || level !== 0) ballastFramebuffers.complete = null;
    _glFramebufferTexture2D(target, attachment, textarget, texture, level);
  },

  emscripten_glFramebufferRenderbuffer__deps: ['$ballastFramebuffers', 'glFramebufferRenderbuffer'],
  emscripten_glFramebufferRenderbuffer: function (target, attachment, renderbuffertarget, renderbuffer) {
    ballastFramebuffers.complete = null;
    _glFramebufferRenderbuffer(target, attachment, renderbuffertarget, renderbuffer);
  },

  emscripten_glRenderbufferStorage__deps: ['$ballastFramebuffers', 'glRenderbufferStorage'],
  emscripten_glRenderbufferStorage: function (target, internalformat, width, height) {
    ballastFramebuffers.complete = null;
    _glRenderbufferStorage(target, internalformat, width, height);
  },

  emscripten_glTexImage2D__deps: ['$ballastFramebuffers', 'glTexImage2D'],
  emscripten_glTexImage2D: function (target, level, internalFormat, width, height, border, format, type, pixels) {
    ballastFramebuffers.complete = null;
    _glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
  },

  emscripten_glCopyTexImage2D__deps: ['$ballastFramebuffers', 'glCopyTexImage2D'],
  emscripten_glCopyTexImage2D: function (target, level, internalformat, x, y, width, height, border) {
    ballastFramebuffers.complete = null;
    _glCopyTexImage2D(target, level, internalformat, x, y, width, height, border);
  },
});
