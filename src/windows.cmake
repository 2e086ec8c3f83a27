# The Windows program: our class library over Win32, the two forms and the
# executable. Included from src/CMakeLists.txt for Windows builds.

add_library(komorebi_forms STATIC
  forms/Application.cpp
  forms/BitBtn.cpp
  forms/Control.cpp
  forms/Dpi.cpp
  forms/ErrorBox.cpp
  forms/Form.cpp
  forms/Graphics.cpp
  forms/Guard.cpp
  forms/Hints.cpp
  forms/Label.cpp
  forms/Panel.cpp
  forms/RadioGroup.cpp
  forms/TextControl.cpp
  forms/Timer.cpp
  forms/UpDown.cpp
  forms/Window.cpp
)
target_include_directories(komorebi_forms PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(komorebi_forms PUBLIC komorebi_core comctl32 gdi32 user32)

# The forms and their handlers, apart from the entry point, so the form
# tests link the same code as the program.
add_library(komorebi_app STATIC
  UMain.cpp
  USetup.cpp
)
target_include_directories(komorebi_app PUBLIC ${CMAKE_SOURCE_DIR}/res)
target_link_libraries(komorebi_app PUBLIC komorebi_forms komorebi_core)

add_executable(Komorebi WIN32 Komorebi.cpp)
# The resources bring the pictures, the icon and the manifest (common
# controls 6, per-monitor DPI); the program still runs without them.
target_link_libraries(Komorebi PRIVATE komorebi_app $<TARGET_NAME_IF_EXISTS:komorebi_resources>)
