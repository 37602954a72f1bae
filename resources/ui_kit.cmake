# Writes the resource file of the screens: every file below resources/ui_kit/ under its path from
# resources/ (":/ui_kit/controls/...", ":/ui_kit/icons/..."), and the five fonts, which are
# dependencies and not project files, copied into the build under ":/ui_kit/fonts/".
set(UI_KIT_QRC ${CMAKE_CURRENT_BINARY_DIR}/resources/ui_kit.qrc)
file(GLOB_RECURSE ui_kit_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_LIST_DIR}
     ${CMAKE_CURRENT_LIST_DIR}/ui_kit/*)
list(SORT ui_kit_files)
set(ui_kit_entries "")
foreach(file ${ui_kit_files})
  string(APPEND ui_kit_entries "    <file alias=\"${file}\">${CMAKE_CURRENT_LIST_DIR}/${file}</file>\n")
endforeach()
foreach(font Montserrat-Bold NunitoSans-Bold NunitoSans-Regular Roboto-Medium Roboto-Regular)
  if(NOT EXISTS ${PLAYER_FONTS_DIR}/${font}.ttf)
    message(FATAL_ERROR "${PLAYER_FONTS_DIR}/${font}.ttf is missing: run scripts/fonts")
  endif()
  configure_file(${PLAYER_FONTS_DIR}/${font}.ttf ${CMAKE_CURRENT_BINARY_DIR}/resources/ui_kit/fonts/${font}.ttf COPYONLY)
  string(APPEND ui_kit_entries
         "    <file alias=\"ui_kit/fonts/${font}.ttf\">${CMAKE_CURRENT_BINARY_DIR}/resources/ui_kit/fonts/${font}.ttf</file>\n")
endforeach()
file(WRITE ${UI_KIT_QRC}.in "<RCC>\n  <qresource prefix=\"/\">\n${ui_kit_entries}  </qresource>\n</RCC>\n")
# Rewritten only when it changes, so that a configure run does not rebuild the resources.
configure_file(${UI_KIT_QRC}.in ${UI_KIT_QRC} COPYONLY)
