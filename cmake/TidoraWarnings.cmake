# The stricter warnings of the toolkit-free core. Every core library target calls
# tidora_core_warnings(target); tests, the window and the stand-in keep the project's defaults.
# Third-party headers come in as system headers (imported targets), so only our code is held.
function(tidora_core_warnings target)
  target_compile_options(${target} PRIVATE
    -Wshadow
    -Wconversion
    -Wsign-conversion
    -Wold-style-cast
    -Wnon-virtual-dtor
    -Woverloaded-virtual)
endfunction()
