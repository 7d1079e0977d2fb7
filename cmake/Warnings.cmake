# Warning and floating-point settings for the system's own code.
# -ffp-contract=off keeps results identical between builds: no fused multiply-add behind our back.
add_compile_options(-ffp-contract=off -fno-fast-math)

function(suite_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
