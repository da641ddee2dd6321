# Tests of this half of the library (see CMakeLists.txt).
quorvel_add_test(tst_formvalidation
    SOURCES tst_formvalidation.cpp
    LIBRARIES quorvel_directory)
quorvel_add_test(tst_logoimageview
    SOURCES tst_logoimageview.cpp
    LIBRARIES quorvel_directory Qt6::Quick)
foreach(name businessprofileviewmodel clientviewmodels)
    quorvel_add_test(tst_${name}
        SOURCES tst_${name}.cpp ${PROJECT_SOURCE_DIR}/tests/store/StoreFixture.h
        LIBRARIES quorvel_directory Qt6::Sql Qt6::Svg)
    target_include_directories(tst_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/store)
endforeach()

# The real screens driven headless; each screen passed is grabbed to
# build/test-artifacts/directory/.
quorvel_add_qml_test(tst_profileclients_qml
    DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/profile-clients-qml
    SOURCES tst_profileclients_qml.cpp
    LIBRARIES quorvel_directory quorvel_directoryplugin quorvel_storeplugin quorvel_servicesplugin
              quorvel_navigationplugin quorvel_componentsplugin quorvel_screentest Qt6::Sql)

# The picture reader as the profile form, the crop view and the documents use it; it starts
# itself again as the application that quits during a pick.
quorvel_add_test(tst_picturereader
    SOURCES tst_picturereader.cpp ${PROJECT_SOURCE_DIR}/tests/store/StoreFixture.h
    LIBRARIES quorvel_directory quorvel_templates Qt6::Sql)
target_include_directories(tst_picturereader PRIVATE ${PROJECT_SOURCE_DIR}/tests/store)
