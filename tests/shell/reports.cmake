# Tests of this half of the library (see CMakeLists.txt).
