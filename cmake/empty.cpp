// Keeps a backend library buildable before its first source file exists.
