// The one translation unit of the precompiled header that every unit-test
// program reuses (GoogleTest and the standard headers the tests use most).
