# What a distribution's own build adds against a fault being turned into an
# attack: the relocations made read-only and every symbol bound once the
# program is loaded, and glibc's checked forms of the string and memory
# functions where the compiler optimises. Not for the sanitizers, which check
# more themselves, nor in the browser.
if(NOT EMSCRIPTEN AND NOT KAVRIN_SANITIZE)
  add_link_options(-Wl,-z,relro,-z,now)
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
