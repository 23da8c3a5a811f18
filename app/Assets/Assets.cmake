# The application icon and the symbol glyphs, compiled into the program so they load as qrc:/Assets/App.svg,
# qrc:/Assets/Icons/Help.svg and :/Assets/App-256.png whatever folder the program runs from.
# The SVGs need Qt's SVG image plug-in at run time (libqt6svg6).
set(_chimora_app_icon_sizes 16 24 32 48 64 128 256 512)
set(_chimora_assets ${CMAKE_CURRENT_LIST_DIR}/App.svg)
foreach(size IN LISTS _chimora_app_icon_sizes)
    list(APPEND _chimora_assets ${CMAKE_CURRENT_LIST_DIR}/App-${size}.png)
endforeach()
foreach(glyph AlertUrgent Help Settings Navigation Add More Edit Delete Checkmark Dismiss Play Speaker Clock Calendar
              Moon Info Warning ChevronDown ChevronRight Theme Blur Color Hide Minimize Person Feedback Open)
    list(APPEND _chimora_assets ${CMAKE_CURRENT_LIST_DIR}/Icons/${glyph}.svg ${CMAKE_CURRENT_LIST_DIR}/Icons/${glyph}-16.svg
                                ${CMAKE_CURRENT_LIST_DIR}/Icons/${glyph}-24.svg)
endforeach()

qt_add_resources(chimora_app chimora_assets
    PREFIX "/"
    BASE ${CMAKE_CURRENT_LIST_DIR}/..
    FILES ${_chimora_assets}
)
