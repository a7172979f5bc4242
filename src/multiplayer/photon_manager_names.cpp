/*
 * Defines the fixed pools of room and player names as static members whose lengths are set in the
 * header. The simulated waiting room picks its opponent's name from one of the two country pools
 * by random index. A list longer than its declared length does not compile, while a shorter one
 * leaves empty strings at the end that a draw could return, so change the length and the list
 * together.
 */
#include "multiplayer/photon_manager.h"

const std::array<std::string, 25> PhotonManager::roomNameRandomList = {
    "NeverDie",  "FirePlay",  "Anonymous", "Nuclear Dudes", "BlackDevil", "DeathBurner", "DeadSkull",
    "ClanVirus", "Sladers",   "Legends",   "Predator",      "Sinners",    "NewMoon",     "AshBurn",
    "MadNess",   "AntiStress", "BlackZone", "Furien",       "Rangos",     "Inferno",     "RedDevil",
    "BrotherHood", "Biergarten", "GazMyas", "FRALLION"};

// customRooms draws from this pool when the player's country is anything but India.
const std::array<std::string, 50> PhotonManager::playerNameRandomListIndia = {
    "Aarav",  "Priya",  "Rahul",  "Ananya", "Arjun",  "Kavya",  "Rohan",  "Diya",     "Vikram", "Sneha",
    "Aditya", "Pooja",  "Karan",  "Neha",   "Siddharth", "Isha", "Amit",  "Riya",     "Nikhil", "Meera",
    "Varun",  "Anjali", "Raj",    "Shreya", "Manish", "Divya",  "Suresh", "Nisha",    "Ajay",   "Kiran",
    "Deepak", "Lakshmi", "Sanjay", "Radha", "Vijay",  "Sunita", "Harsh",  "Aditi",    "Kunal",  "Tanvi",
    "Ravi",   "Swati",  "Gaurav", "Nandini", "Akash", "Pallavi", "Mohit", "Simran",   "Yash",   "Jyoti"};

// Used for the opponent of a player whose country is India, so the simulated pair comes from
// different countries.
const std::array<std::string, 50> PhotonManager::playerNameRandomListPakistan = {
    "Ahmed",  "Ayesha", "Ali",    "Fatima", "Hassan", "Zainab", "Bilal",  "Sana",    "Usman",  "Hira",
    "Imran",  "Mehwish", "Faisal", "Amna",  "Hamza",  "Saima",  "Omar",   "Nida",    "Zeeshan", "Iqra",
    "Kamran", "Rabia",  "Asad",   "Maryam", "Tariq",  "Sadia",  "Waqas",  "Farah",   "Junaid", "Bushra",
    "Adnan",  "Mahnoor", "Shahid", "Anum",  "Naveed", "Uzma",   "Salman", "Samina",  "Fahad",  "Huma",
    "Danish", "Sidra",  "Rizwan", "Areeba", "Yasir",  "Nadia",  "Arslan", "Alina",   "Haris",  "Aqsa"};

const std::array<std::string, 15> PhotonManager::playerNameRandomList = {
    "IceBreaker", "LazyWinner", "Ninja", "Sting", "Vampire", "BloodSucker", "Dark Knight", "Hunter",
    "HoloMan",    "Monster",    "CobraGuy", "Bonzai", "King", "Eye Killer", "MadGuy"};
