# The icon's pictures as PNGs, drawn at build time from data/: 16 pixels from the drawing made
# for that size, the larger ones from the full picture. twaddle_icon_pngs(VARIABLE SIZE...)
# adds the rules that draw icon-SIZE.png in the current binary folder and sets VARIABLE to
# their paths.
function(twaddle_icon_pngs variable)
  set(pngs)
  foreach(size ${ARGN})
    if(size LESS_EQUAL 16)
      set(picture ${PROJECT_SOURCE_DIR}/data/twaddle-16.svg)
    else()
      set(picture ${PROJECT_SOURCE_DIR}/data/twaddle.svg)
    endif()
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icon-${size}.png)
    add_custom_command(OUTPUT ${png}
                       COMMAND ${TWADDLE_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${picture}
                       DEPENDS ${picture})
    list(APPEND pngs ${png})
  endforeach()
  set(${variable} ${pngs} PARENT_SCOPE)
endfunction()
